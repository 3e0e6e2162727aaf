-- The clinic database: every table with its columns in the program's order.
-- Load it into an empty database (mariadb kavrin4 < schema.sql); then first_rows.sql.
-- Text is tis620 (one byte per Thai letter); the connection itself speaks UTF-8.

-- The patient register, one row per patient.
CREATE TABLE `patience` (
  `NUMBER` VARCHAR(20) NOT NULL,
  `IDENCARDNO` VARCHAR(20),
  `NAMET` VARCHAR(20),
  `NAMEF` VARCHAR(30),
  `NAMEL` VARCHAR(30),
  `BIRTHDAY` VARCHAR(20),
  `ADDRESS` VARCHAR(120),
  `TEL` VARCHAR(30),
  `FAX` VARCHAR(20),
  `ADD1` VARCHAR(30),
  `ADD2` VARCHAR(30),
  `ADD3` VARCHAR(30),
  `ADD4` VARCHAR(30),
  `ADD5` VARCHAR(255),
  `ADD6` VARCHAR(255),
  `SOCSEC` BIGINT,
  `SOCSECNO` VARCHAR(20),
  `SOCSECMFG` VARCHAR(20),
  `SOCSECEXP` VARCHAR(20),
  `SOCSECMONEY` INT,
  `SOCSECHOSP` VARCHAR(50),
  `SOCSECCOMP` VARCHAR(30),
  `TH` BIGINT,
  `STEP` BIGINT,
  `HEALTHNO` VARCHAR(20),
  `HEALTHMFG` VARCHAR(20),
  `HEALTHHOSP` VARCHAR(50),
  `HEALTHHOSP2` VARCHAR(50),
  `PIC` VARCHAR(150),
  `YEARB` INT,
  `AddressAumper` VARCHAR(100),
  `AddressJanghwad` VARCHAR(100),
  `SOCSECCOMPADD` VARCHAR(255),
  `SOCSECCOMCON` VARCHAR(100),
  `SOCSECCOMPCON` VARCHAR(100),
  PRIMARY KEY (NUMBER),
  KEY ix_patience_namef (NAMEF),
  KEY ix_patience_namel (NAMEL),
  KEY ix_patience_idencardno (IDENCARDNO)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- A patient's credit card, at most one per patient (masked number only).
CREATE TABLE `patiencecredit` (
  `Number` VARCHAR(20) NOT NULL,
  `CardType` VARCHAR(100),
  `CardNumber` VARCHAR(20),
  `expMount` VARCHAR(2),
  `expYear` VARCHAR(4),
  `last3digits` VARCHAR(3),
  UNIQUE KEY ux_patiencecredit_number (Number)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Patients waiting for the doctor, listed by TH.
CREATE TABLE `patience1` (
  `NUMBER` VARCHAR(20) NOT NULL,
  `IDENCARDNO` VARCHAR(20),
  `NAMET` VARCHAR(20),
  `NAMEF` VARCHAR(30),
  `NAMEL` VARCHAR(30),
  `BIRTHDAY` VARCHAR(20),
  `ADDRESS` VARCHAR(120),
  `TEL` VARCHAR(30),
  `FAX` VARCHAR(20),
  `ADD1` VARCHAR(30),
  `ADD2` VARCHAR(30),
  `ADD3` VARCHAR(30),
  `ADD4` VARCHAR(30),
  `ADD5` VARCHAR(255),
  `ADD6` VARCHAR(255),
  `SOCSEC` BIGINT,
  `SOCSECNO` VARCHAR(20),
  `SOCSECMFG` VARCHAR(20),
  `SOCSECEXP` VARCHAR(20),
  `SOCSECMONEY` INT,
  `SOCSECHOSP` VARCHAR(50),
  `SOCSECCOMP` VARCHAR(30),
  `TH` BIGINT,
  `STEP` BIGINT,
  `HEALTHNO` VARCHAR(20),
  `HEALTHMFG` VARCHAR(20),
  `HEALTHHOSP` VARCHAR(50),
  `HEALTHHOSP2` VARCHAR(50),
  `DOCTORNAME` VARCHAR(120),
  `TimeIn` VARCHAR(30),
  `PD` VARCHAR(10),
  `OD_sph` VARCHAR(10),
  `OD_cyl` VARCHAR(10),
  `OD_ang` VARCHAR(10),
  `OD_pri` VARCHAR(10),
  `OD_bas` VARCHAR(10),
  `OD_add` VARCHAR(10),
  `OS_sph` VARCHAR(10),
  `OS_cyl` VARCHAR(10),
  `OS_ang` VARCHAR(10),
  `OS_pri` VARCHAR(10),
  `OS_bas` VARCHAR(10),
  `OS_add` VARCHAR(10),
  KEY ix_patience1_number (NUMBER)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Patients waiting for the cashier, listed by TH.
CREATE TABLE `patience2` (
  `NUMBER` VARCHAR(20) NOT NULL,
  `IDENCARDNO` VARCHAR(20),
  `NAMET` VARCHAR(20),
  `NAMEF` VARCHAR(30),
  `NAMEL` VARCHAR(30),
  `BIRTHDAY` VARCHAR(20),
  `ADDRESS` VARCHAR(120),
  `TEL` VARCHAR(30),
  `FAX` VARCHAR(20),
  `ADD1` VARCHAR(30),
  `ADD2` VARCHAR(30),
  `ADD3` VARCHAR(30),
  `ADD4` VARCHAR(30),
  `ADD5` VARCHAR(255),
  `ADD6` VARCHAR(255),
  `SOCSEC` BIGINT,
  `SOCSECNO` VARCHAR(20),
  `SOCSECMFG` VARCHAR(20),
  `SOCSECEXP` VARCHAR(20),
  `SOCSECMONEY` INT,
  `SOCSECHOSP` VARCHAR(50),
  `SOCSECCOMP` VARCHAR(30),
  `TH` BIGINT,
  `STEP` BIGINT,
  `HEALTHNO` VARCHAR(20),
  `HEALTHMFG` VARCHAR(20),
  `HEALTHHOSP` VARCHAR(50),
  `HEALTHHOSP2` VARCHAR(50),
  `DOCTORNAME` VARCHAR(120),
  KEY ix_patience2_number (NUMBER)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- One row per visit.
CREATE TABLE `treat` (
  `TREATID` INT NOT NULL AUTO_INCREMENT,
  `TREATDATE` DATE,
  `TREATDETAIL` VARCHAR(255),
  `TREATDETAIL1` VARCHAR(255),
  `TREATDETAIL2` VARCHAR(255),
  `TREATDETAIL3` VARCHAR(255),
  `NUMBER` VARCHAR(20),
  `RECEIPTID` BIGINT,
  `RECEIPTDATE` VARCHAR(10),
  `RECEIPTTIME` VARCHAR(10),
  `LOGINID` BIGINT,
  `DOCTORID` BIGINT,
  `DOCTORNAME` VARCHAR(30),
  `CASHIERNAME` VARCHAR(30),
  `TOTAL` BIGINT,
  `DISCOUNT` DECIMAL(21,2),
  `CREDIT` BIGINT,
  `NAMET` VARCHAR(20),
  `NAMEF` VARCHAR(30),
  `NAMEL` VARCHAR(30),
  `FINISH` BIGINT,
  `CANCLE` BIGINT,
  `TOTAL1` DECIMAL(21,2),
  `TOTAL2` DECIMAL(21,2),
  `TOTAL1BUY` DECIMAL(21,2),
  `DAY1` VARCHAR(10),
  `DAY2` VARCHAR(10),
  `DAY3` VARCHAR(10),
  `DAY4` VARCHAR(10),
  `DAY5` VARCHAR(10),
  `DAY6` VARCHAR(10),
  `TimeIn` VARCHAR(30),
  `PD` VARCHAR(10),
  `OD_sph` VARCHAR(10),
  `OD_cyl` VARCHAR(10),
  `OD_ang` VARCHAR(10),
  `OD_pri` VARCHAR(10),
  `OD_bas` VARCHAR(10),
  `OD_add` VARCHAR(10),
  `OS_sph` VARCHAR(10),
  `OS_cyl` VARCHAR(10),
  `OS_ang` VARCHAR(10),
  `OS_pri` VARCHAR(10),
  `OS_bas` VARCHAR(10),
  `OS_add` VARCHAR(10),
  -- New at the visit's making and at every write of the doctor's page.
  `STAMP` BIGINT,
  PRIMARY KEY (TREATID),
  KEY ix_treat_number (NUMBER),
  KEY ix_treat_treatdate (TREATDATE),
  KEY ix_treat_credit_treatdate (CREDIT, TREATDATE)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Order lines of a visit: TYPE 0 laboratory test, 1 drug, 2 procedure or other charge.
CREATE TABLE `sell` (
  `SELLID` INT NOT NULL AUTO_INCREMENT,
  `CODE` VARCHAR(20),
  `TYPE` BIGINT,
  `NAME` VARCHAR(200),
  `LABDETAIL` VARCHAR(200),
  `QUANTITY` BIGINT,
  `PRICE` DOUBLE,
  `TREATID` BIGINT,
  `LOGINID` BIGINT,
  `LOGINNAME` VARCHAR(40),
  `DOCTORID` BIGINT,
  `DOCTORNAME` VARCHAR(40),
  `USE1` VARCHAR(40),
  `USE2` VARCHAR(40),
  `USE3` VARCHAR(40),
  `USE4` VARCHAR(40),
  `UNIT` VARCHAR(40),
  `PRICEBUY` DECIMAL(21,2),
  `GNAME` VARCHAR(200),
  `PRICETOTAL` DOUBLE,
  -- drug lines: the key (drug.I) of the drug whose stock the line took,
  -- NULL on lines written before the column existed
  `DRUGI` BIGINT,
  PRIMARY KEY (SELLID),
  KEY ix_sell_treatid (TREATID)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- One row per running program: the last of its transactions it marked at
-- its commit, so that a commit cut off on its way is found stored or not;
-- with the session and the time of that mark, so that the marks of programs
-- gone long since can be told and removed.
CREATE TABLE `commitmark` (
  `TOKEN` BIGINT NOT NULL,
  `SEQ` BIGINT NOT NULL,
  `SESSION` BIGINT,
  `STAMPED` DATETIME,
  PRIMARY KEY (`TOKEN`)
) ENGINE=InnoDB;

-- The one row of counters; each holds the last number given out.
CREATE TABLE `maxid` (
  `STEP1` BIGINT NOT NULL DEFAULT 0,
  `STEP2` BIGINT NOT NULL DEFAULT 0,
  `RECEIPTID` BIGINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- One row per log-in session; LOGINNAME holds the user's full name.
CREATE TABLE `login` (
  `LOGINID` INT NOT NULL AUTO_INCREMENT,
  `LOGINNAME` VARCHAR(30),
  `LOGINDATE` DATE,
  `LOGINTIME` TIME,
  `LOGOUTDATE` DATE,
  `LOGOUTTIME` TIME,
  `COSTDRUG` DOUBLE,
  `COSTDF` DOUBLE,
  `COSTTOTAL` DOUBLE,
  `DISCOUNT` DOUBLE,
  `OTHERIN` DOUBLE,
  `OTHEROUT` DOUBLE,
  `NET` DOUBLE,
  PRIMARY KEY (LOGINID),
  KEY ix_login_loginname (LOGINNAME),
  KEY ix_login_logindate (LOGINDATE)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- The users. PASS holds a libsodium Argon2id hash string.
CREATE TABLE `usr` (
  `USRID` INT NOT NULL AUTO_INCREMENT,
  `NAME` VARCHAR(20),
  `PASS` VARCHAR(128),
  `ADMIN` VARCHAR(40),
  `EDIT` BIGINT,
  `REINDEX` BIGINT,
  `BACKUP` BIGINT,
  `RESTORE` BIGINT,
  `FULLNAME` VARCHAR(30),
  `DOCTOR` BIGINT,
  `CASHIER` BIGINT,
  `LOGINDATE` DATE,
  `LOGINTIME` TIME,
  `LOGOUTDATE` DATE,
  `LOGOUTTIME` TIME,
  PRIMARY KEY (USRID),
  UNIQUE KEY ux_usr_name (NAME),
  UNIQUE KEY ux_usr_fullname (FULLNAME)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- The practice profile printed on every document, one row.
CREATE TABLE `my` (
  `NAME` VARCHAR(200) NOT NULL,
  `NAME_ENG` VARCHAR(200),
  `ADDRESS` VARCHAR(200),
  `PHONE` VARCHAR(200),
  `PIC` VARCHAR(100),
  `TIME_` VARCHAR(100)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- The laboratory-test price list.
CREATE TABLE `lab` (
  `NAME` VARCHAR(200),
  `PRICE` DOUBLE
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- The price list of procedures and other charges.
CREATE TABLE `other` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `NAME` VARCHAR(100),
  `PRICE` DOUBLE,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Stock phrases of the examination notes; STATUS 1 symptoms, 2 examination, 3 treatment, 4 diagnosis.
CREATE TABLE `state` (
  `NAME` VARCHAR(120),
  `STATUS` VARCHAR(1)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Appointments of patients.
CREATE TABLE `appointment` (
  `APPOINTMENTID` INT NOT NULL AUTO_INCREMENT,
  `NUMBER` VARCHAR(20),
  `DOCTORNAME` VARCHAR(255),
  `APPOINTMENTDATE` DATE,
  `TIMEBEGIN` TIME,
  `TIMELATER` TIME,
  `PROCEDURE_` VARCHAR(255),
  PRIMARY KEY (APPOINTMENTID),
  KEY ix_appointment_number (NUMBER),
  KEY ix_appointment_date (APPOINTMENTDATE)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Procedure codes, read only; UPNAME is searched by prefix.
CREATE TABLE `icd9` (
  `CODE` VARCHAR(10) NOT NULL,
  `NAME` VARCHAR(255),
  `UPNAME` VARCHAR(255),
  KEY ix_icd9_code (CODE),
  KEY ix_icd9_upname (UPNAME)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Diagnosis codes, read only; UPNAME is searched by prefix.
CREATE TABLE `icd10` (
  `CODE` VARCHAR(10) NOT NULL,
  `NAME` VARCHAR(255),
  `UPNAME` VARCHAR(255),
  KEY ix_icd10_code (CODE),
  KEY ix_icd10_upname (UPNAME)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- The psychotropic-drug register, one row per dispensed line of a controlled drug.
-- BJ8COVERER is the SELLID of that line.
CREATE TABLE `bj8` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `BJ8COVERER` BIGINT,
  `BJ8IN` DOUBLE,
  `BJ8DATE` DATE,
  `BJ8TIME` TIME,
  `CODE` VARCHAR(20),
  `BJ8DRUG` VARCHAR(40),
  `BJ8CODE` VARCHAR(40),
  `BJ8FROM` VARCHAR(100),
  `BJ8NAME` VARCHAR(100),
  `BJ8AGE` VARCHAR(10),
  `BJ8ADDRESS` VARCHAR(120),
  `BJ8PEOPLEID` VARCHAR(20),
  `UNIT` VARCHAR(40),
  `BJ8OUT` DOUBLE,
  `BJ8REMAIN` DOUBLE,
  PRIMARY KEY (ID),
  KEY ix_bj8_coverer (BJ8COVERER),
  KEY ix_bj8_drug_date (BJ8DRUG, BJ8DATE),
  -- the list of substances in the register, read from the index alone
  KEY ix_bj8_code_drug (CODE, BJ8DRUG)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- The takings of one paid visit, one row per payment.
CREATE TABLE `sell_person` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `NUMBER` VARCHAR(20),
  `LOGINDATE` DATE,
  `TREATID` BIGINT,
  `COSTDRUG` DECIMAL(21,2),
  `COSTLAB` DECIMAL(21,2),
  `COSTOTHER` DECIMAL(21,2),
  `COSTDF` DECIMAL(21,2),
  `DISCOUNT` DECIMAL(21,2),
  `NET` DECIMAL(21,2),
  PRIMARY KEY (ID),
  KEY ix_sell_person_treatid (TREATID),
  KEY ix_sell_person_logindate (LOGINDATE)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Scratch: drug labels to print at the cashier, per workstation.
CREATE TABLE `temp_label` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `GNAME` VARCHAR(200),
  `QUANTITY` BIGINT,
  `UNIT` VARCHAR(40),
  `USE1` VARCHAR(50),
  `USE2` VARCHAR(50),
  `USE3` VARCHAR(50),
  `USE4` VARCHAR(50),
  `PRINT` VARCHAR(10),
  `WORKSTATION` VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (ID),
  KEY ix_temp_label_workstation (WORKSTATION)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Scratch: visits picked for a history printout, per workstation.
CREATE TABLE `temp_treat` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `TREATDATE` DATE,
  `RECEIPTTIME` TIME,
  `PRINT` VARCHAR(10),
  `WORKSTATION` VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (ID),
  KEY ix_temp_treat_workstation (WORKSTATION)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Scratch: a flat patient statement, per workstation.
CREATE TABLE `temp_ts` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `TREATDATE` DATE,
  `RECEIPTTIME` TIME,
  `NAMEDRUG` VARCHAR(200),
  `DRUGUSE` VARCHAR(160),
  `NAMELAB` VARCHAR(200),
  `LABDETAIL` VARCHAR(200),
  `NAMEOTHER` VARCHAR(200),
  `SALEDRUG` BIGINT,
  `SALELAB` BIGINT,
  `SALEOTHER` BIGINT,
  `QUANTITY_DRUG` BIGINT,
  `QUANTITY_LAB` BIGINT,
  `QUANTITY_OTHER` BIGINT,
  `DETAIL1` VARCHAR(255),
  `DETAIL2` VARCHAR(255),
  `DETAIL3` VARCHAR(255),
  `DETAIL4` VARCHAR(255),
  `BASIC` VARCHAR(100),
  `WORKSTATION` VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (ID),
  KEY ix_temp_ts_workstation (WORKSTATION)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- The drug master with the stock on hand (NUM). NAMETRADE holds the generic name,
-- NAMECHEM the trade name, BJCODE the manufacturing date.
CREATE TABLE `drug` (
  `I` INT NOT NULL AUTO_INCREMENT,
  `CODE` VARCHAR(20),
  `LOCATION` VARCHAR(20),
  `NAMETRADE` VARCHAR(40),
  `NAMECHEM` VARCHAR(40),
  `TYPE` VARCHAR(40),
  `PRICEBUY` DOUBLE,
  `UNIT` VARCHAR(10),
  `PRICE` DOUBLE,
  `NUM` BIGINT,
  `NUMMIN` BIGINT,
  `NUMMAX` BIGINT,
  `EXP` DATE,
  `MAKER` VARCHAR(40),
  `DEALER` VARCHAR(40),
  `DEALERADDR` VARCHAR(120),
  `DEALERTEL` VARCHAR(20),
  `DEALERFAX` VARCHAR(20),
  `DEALERCONN` VARCHAR(40),
  `USE1` VARCHAR(40),
  `USE2` VARCHAR(40),
  `USE3` VARCHAR(40),
  `USE4` VARCHAR(40),
  `BJ` VARCHAR(40),
  `BJCODE` DATE,
  PRIMARY KEY (I),
  KEY ix_drug_code (CODE),
  KEY ix_drug_nametrade (NAMETRADE),
  KEY ix_drug_namechem (NAMECHEM)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Scratch: lines of the current purchase order, per workstation.
CREATE TABLE `buy_` (
  `I` INT NOT NULL AUTO_INCREMENT,
  `CODE` VARCHAR(20),
  `NAME` VARCHAR(200),
  `NAME_` VARCHAR(255),
  `QUANTITY` BIGINT,
  `UNIT` VARCHAR(10),
  `WORKSTATION` VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (I),
  KEY ix_buy_workstation (WORKSTATION)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Drug reference: generic names, read only.
CREATE TABLE `generic_drug` (
  `I` INT NOT NULL,
  `CODE` VARCHAR(6),
  `CHAR_G` VARCHAR(1),
  `NAME` VARCHAR(50),
  `NAME_UP` VARCHAR(255),
  KEY ix_generic_drug_i (I),
  KEY ix_generic_drug_code (CODE)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Drug reference: trade names with their monograph texts, read only.
CREATE TABLE `trade_drug` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `DRUGCODE` VARCHAR(255),
  `GNAME` VARCHAR(6),
  `CHAR_T` VARCHAR(1),
  `NAME` VARCHAR(255),
  `NAME_UP` VARCHAR(255),
  `THNAME` VARCHAR(255),
  `INDICATION` LONGTEXT,
  `DASAGE` LONGTEXT,
  `PRECAUTION` LONGTEXT,
  `SIDEEFFECT` LONGTEXT,
  `PACKAGE` LONGTEXT,
  `AR` LONGTEXT,
  `ACTION` LONGTEXT,
  `HTM` VARCHAR(255),
  `MAN` VARCHAR(255),
  `TYPE` VARCHAR(255),
  `DIS` VARCHAR(255),
  `DOSAGEFORM` VARCHAR(255),
  `COMPOS` VARCHAR(255),
  `COLOR` VARCHAR(255),
  `PICTURE` VARCHAR(255),
  PRIMARY KEY (ID),
  KEY ix_trade_drug_gname (GNAME)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 COLLATE=tis620_thai_ci;

-- Every write of a visit, or of its order lines, gives it a new stamp, also
-- a write that does not know the stamp: a page that read the visit before
-- is then refused (the log-in's upgrade makes the same triggers).
CREATE TRIGGER treat_stamp_bu BEFORE UPDATE ON treat FOR EACH ROW SET NEW.STAMP = IF(NEW.STAMP <=> OLD.STAMP, CAST(CONV(SUBSTRING(MD5(UUID()), 1, 15), 16, 10) AS UNSIGNED) + 1, NEW.STAMP);
CREATE TRIGGER sell_stamp_ai AFTER INSERT ON sell FOR EACH ROW UPDATE treat SET STAMP = CAST(CONV(SUBSTRING(MD5(UUID()), 1, 15), 16, 10) AS UNSIGNED) + 1 WHERE TREATID = NEW.TREATID;
CREATE TRIGGER sell_stamp_au AFTER UPDATE ON sell FOR EACH ROW UPDATE treat SET STAMP = CAST(CONV(SUBSTRING(MD5(UUID()), 1, 15), 16, 10) AS UNSIGNED) + 1 WHERE TREATID IN (OLD.TREATID, NEW.TREATID);
CREATE TRIGGER sell_stamp_ad AFTER DELETE ON sell FOR EACH ROW UPDATE treat SET STAMP = CAST(CONV(SUBSTRING(MD5(UUID()), 1, 15), 16, 10) AS UNSIGNED) + 1 WHERE TREATID = OLD.TREATID;
