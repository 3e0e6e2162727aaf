#!/usr/bin/env bash
# Builds the database every benchmark shares: the installation's schema
# filled with ten years of a busy practice. Built once; a later run with the
# same volumes finds it and does nothing (--force builds it again).
#
# Usage: bash bench/make_bench_db.sh [--patients N] [--visits N] [--lines N]
#          [--drugs N] [--payments N] [--bj8 N] [--appointments N] [--years N] [--force]
# Defaults: 100,000 patients, 1,000,000 visits over 10 years, 3,000,000 order
# lines, 5,000 drugs, 1,000,000 payments, 60,000 register (bj8) rows and
# 100,000 appointments. BENCH_DB names the database (bench_tolvaro).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/env.sh"
PATIENTS=100000 VISITS=1000000 LINES=3000000 DRUGS=5000 PAYMENTS=1000000 BJ8=60000 APPOINTMENTS=100000 YEARS=10
FORCE=0
while [ $# -gt 0 ]; do
  case "$1" in
    --patients) PATIENTS="$2"; shift 2 ;;
    --visits) VISITS="$2"; shift 2 ;;
    --lines) LINES="$2"; shift 2 ;;
    --drugs) DRUGS="$2"; shift 2 ;;
    --payments) PAYMENTS="$2"; shift 2 ;;
    --bj8) BJ8="$2"; shift 2 ;;
    --appointments) APPOINTMENTS="$2"; shift 2 ;;
    --years) YEARS="$2"; shift 2 ;;
    --force) FORCE=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
for v in "$PATIENTS" "$VISITS" "$LINES" "$DRUGS" "$PAYMENTS" "$BJ8" "$APPOINTMENTS" "$YEARS"; do
  [[ "$v" =~ ^[1-9][0-9]*$ ]] || { echo "volumes are whole numbers above 0" >&2; exit 2; }
done
if [ "$PAYMENTS" -gt "$VISITS" ]; then echo "at most one payment a visit" >&2; exit 2; fi
BENCH_DB="${BENCH_DB:-bench_tolvaro}"
# The last word names the generator's own version: a database made by an
# earlier one is made again.
VOLUMES="patients=$PATIENTS visits=$VISITS lines=$LINES drugs=$DRUGS payments=$PAYMENTS bj8=$BJ8 appointments=$APPOINTMENTS years=$YEARS rows=3"

if [ "$FORCE" = 0 ]; then
  have=$(db_client -N -B -e "SELECT VOLUMES FROM \`$BENCH_DB\`.bench_volumes" 2>/dev/null || true)
  if [ "$have" = "$VOLUMES" ]; then
    echo "Benchmark database $BENCH_DB is there ($VOLUMES)."
    exit 0
  fi
fi

DAYS=$((YEARS * 365 + YEARS / 4))
start=$SECONDS
db_client -e "DROP DATABASE IF EXISTS \`$BENCH_DB\`; CREATE DATABASE \`$BENCH_DB\` CHARACTER SET tis620 COLLATE tis620_thai_ci"
db_client "$BENCH_DB" < "$TOLVARO_ROOT/install/schema.sql"
db_client "$BENCH_DB" < "$TOLVARO_ROOT/install/first_rows.sql"
db_client "$BENCH_DB" <<SQL
SET NAMES utf8mb4;
SET collation_connection = tis620_thai_ci;
SET SESSION unique_checks = 0, foreign_key_checks = 0;
SET @today = CURDATE();
-- Thai names: 40 first names and 40 family names give 1,600 pairs; the
-- search benchmarks take their terms from these rows, never from a list.
CREATE TEMPORARY TABLE fn (i INT PRIMARY KEY, n VARCHAR(30)) CHARACTER SET tis620;
INSERT INTO fn VALUES (0,'สมชาย'),(1,'สมหญิง'),(2,'สมศักดิ์'),(3,'สมพร'),(4,'อรุณ'),(5,'อรุณี'),(6,'ประเสริฐ'),
  (7,'ประภา'),(8,'วิไล'),(9,'วิชัย'),(10,'กมล'),(11,'กมลวรรณ'),(12,'นภา'),(13,'นภดล'),(14,'ธนา'),(15,'ธนพล'),
  (16,'ปิยะ'),(17,'ปิยะนุช'),(18,'สุดา'),(19,'สุทธิพงษ์'),(20,'มาลี'),(21,'มานพ'),(22,'จันทร์เพ็ญ'),(23,'จิราพร'),
  (24,'บุญเรือน'),(25,'บุญมี'),(26,'ศิริพร'),(27,'ศักดิ์ชัย'),(28,'พรทิพย์'),(29,'พิชัย'),(30,'รัตนา'),(31,'ราตรี'),
  (32,'อำนาจ'),(33,'อัมพร'),(34,'เกศินี'),(35,'เกียรติ'),(36,'ดวงใจ'),(37,'ดำรง'),(38,'ทองใบ'),(39,'ชัยวัฒน์');
CREATE TEMPORARY TABLE ln (i INT PRIMARY KEY, n VARCHAR(30)) CHARACTER SET tis620;
INSERT INTO ln VALUES (0,'ใจดี'),(1,'รักไทย'),(2,'แสงทอง'),(3,'มั่นคง'),(4,'ศรีสุข'),(5,'บุญมา'),(6,'ทองดี'),
  (7,'วงศ์ใหญ่'),(8,'สายบุญ'),(9,'แก้วมณี'),(10,'พึ่งบุญ'),(11,'เพชรรัตน์'),(12,'ศรีวงศ์'),(13,'จันทร์หอม'),
  (14,'สุขสวัสดิ์'),(15,'ประเสริฐสุข'),(16,'ทองคำ'),(17,'นาคสวัสดิ์'),(18,'ชัยมงคล'),(19,'อินทร์แก้ว'),
  (20,'บุญประเสริฐ'),(21,'คงสมบูรณ์'),(22,'เรืองศรี'),(23,'มีสุข'),(24,'สมบูรณ์ชัย'),(25,'พรหมมา'),(26,'ศักดิ์ศรี'),
  (27,'วัฒนา'),(28,'ปานทอง'),(29,'รุ่งเรือง'),(30,'เจริญผล'),(31,'สิทธิโชค'),(32,'กาญจนา'),(33,'ดีเลิศ'),
  (34,'ทรัพย์มาก'),(35,'ยิ่งยง'),(36,'อ่อนศรี'),(37,'หอมจันทร์'),(38,'ขำคม'),(39,'ลือชา');
CREATE TEMPORARY TABLE mon (i INT PRIMARY KEY, n VARCHAR(20)) CHARACTER SET tis620;
INSERT INTO mon VALUES (0,'มกราคม'),(1,'กุมภาพันธ์'),(2,'มีนาคม'),(3,'เมษายน'),(4,'พฤษภาคม'),(5,'มิถุนายน'),
  (6,'กรกฎาคม'),(7,'สิงหาคม'),(8,'กันยายน'),(9,'ตุลาคม'),(10,'พฤศจิกายน'),(11,'ธันวาคม');

-- SOCSEC holds the age: the Buddhist-era year now less the birth year that
-- ends BIRTHDAY, as the program works an age out.
INSERT INTO patience (NUMBER, IDENCARDNO, NAMET, NAMEF, NAMEL, BIRTHDAY, ADDRESS, TEL, ADD1, ADD2, SOCSEC, SOCSECNO,
                      SOCSECMONEY, SOCSECHOSP, HEALTHNO, HEALTHHOSP, YEARB, AddressAumper, AddressJanghwad)
SELECT CONCAT('HN-', LPAD(s.seq, 6, '0')), CONCAT('3', LPAD((s.seq * 7919) MOD 1000000000000, 12, '0')),
       ELT(1 + s.seq MOD 5, 'นาย', 'นาง', 'นางสาว', 'ด.ช.', 'ด.ญ.'), f.n, l.n,
       CONCAT(1 + s.seq MOD 28, '/', m.n, '/', 2480 + s.seq MOD 85),
       CONCAT(1 + s.seq MOD 300, ' หมู่ ', 1 + s.seq MOD 12, ' ถนนสุขุมวิท'), CONCAT('08', LPAD(s.seq, 8, '0')),
       IF(s.seq MOD 2, 'ชาย', 'หญิง'), ELT(1 + s.seq MOD 4, 'O', 'A', 'B', 'AB'),
       YEAR(@today) + 543 - (2480 + s.seq MOD 85),
       IF(s.seq MOD 5 = 0, LPAD(s.seq, 13, '1'), ''), IF(s.seq MOD 5 = 0, 500 + s.seq MOD 500, 0),
       IF(s.seq MOD 5 = 0, 'โรงพยาบาลศิริราช', ''), IF(s.seq MOD 5 = 1, CONCAT('H', s.seq), ''),
       IF(s.seq MOD 5 = 1, 'สถานีอนามัยบางรัก', ''), 2480 + s.seq MOD 85, 'บางรัก', 'กรุงเทพมหานคร'
FROM seq_1_to_${PATIENTS} s JOIN fn f ON f.i = s.seq MOD 40 JOIN ln l ON l.i = (s.seq DIV 40) MOD 40
     JOIN mon m ON m.i = s.seq MOD 12;

-- Drugs: the diazepams are controlled, with a register.
INSERT INTO drug (CODE, LOCATION, NAMETRADE, NAMECHEM, TYPE, PRICEBUY, UNIT, PRICE, NUM, NUMMIN, NUMMAX, EXP, MAKER,
                  DEALER, USE1, USE2, BJ)
SELECT CONCAT('D', LPAD(s.seq, 5, '0')), CONCAT('ตู้ ', 1 + s.seq MOD 20),
       CONCAT(ELT(1 + s.seq MOD 8, 'พาราเซตามอล', 'อะม็อกซีซิลลิน', 'ไดอะซีแพม', 'โอเมพราโซล', 'ลอราทาดีน',
                  'ไอบูโพรเฟน', 'เมทฟอร์มิน', 'ซิมวาสแตติน'), ' ', 1 + s.seq DIV 8),
       ELT(1 + s.seq MOD 8, 'Paracetamol', 'Amoxicillin', 'Diazepam', 'Omeprazole', 'Loratadine', 'Ibuprofen',
           'Metformin', 'Simvastatin'),
       ELT(1 + s.seq MOD 3, 'ยาเม็ด', 'ยาน้ำ', 'ยาฉีด'), 1 + s.seq MOD 20, ELT(1 + s.seq MOD 3, 'เม็ด', 'ขวด', 'หลอด'),
       (2 + s.seq MOD 40) + 0.25, 100000, 10, 1000000, @today + INTERVAL (365 + s.seq MOD 700) DAY,
       'องค์การเภสัชกรรม', 'บริษัท ยาดี จำกัด', 'ครั้งละ 1 เม็ด', 'วันละ 3 ครั้ง หลังอาหาร',
       IF(s.seq MOD 8 = 2, '1', '0')
FROM seq_1_to_${DRUGS} s;

-- Visits in date order over the years up to today (the key grows with the
-- date as the program writes them); payer 1 cash, 2 social security,
-- 3 the 30-baht scheme, 4 credit card.
INSERT INTO treat (TREATID, TREATDATE, TREATDETAIL, TREATDETAIL1, TREATDETAIL2, TREATDETAIL3, NUMBER, RECEIPTID,
                   RECEIPTDATE, RECEIPTTIME, DOCTORNAME, CASHIERNAME, DISCOUNT, CREDIT, NAMET, NAMEF, NAMEL, FINISH,
                   TOTAL1, TOTAL2, TOTAL1BUY, DAY1, DAY2, DAY3, DAY4, DAY5, DAY6, TimeIn)
SELECT s.seq, @today - INTERVAL FLOOR((${VISITS} - s.seq) * ${DAYS} / ${VISITS}) DAY, 'ไข้ ไอ เจ็บคอ', 'คอแดง', 'ไข้หวัด', 'ยาลดไข้', p.NUMBER, IF(s.seq <= ${PAYMENTS}, s.seq, NULL),
       DATE_FORMAT(@today - INTERVAL FLOOR((${VISITS} - s.seq) * ${DAYS} / ${VISITS}) DAY, '%Y/%m/%d'), '10:30:00', ELT(1 + s.seq MOD 3, 'นพ.สมชาย ใจดี', 'พญ.วิไล ศรีสุข', 'นพ.ธนา วงศ์ใหญ่'),
       'แคชเชียร์ นภา', s.seq MOD 7 * 10, ELT(1 + s.seq MOD 20, 1,1,1,1,1,1,1,1,1,1,1, 2,2,2,2, 3,3,3, 4,4),
       p.NAMET, p.NAMEF, p.NAMEL, IF(s.seq <= ${PAYMENTS}, 1, 0), 100 + s.seq MOD 900, 200, 40 + s.seq MOD 300,
       '170', '65', '120/80', '37.2', '80', '20', '09:15'
FROM seq_1_to_${VISITS} s
     JOIN patience p ON p.NUMBER = CONCAT('HN-', LPAD(1 + (s.seq * 7919) MOD ${PATIENTS}, 6, '0'));
SQL
echo "patients, drugs and visits after $((SECONDS - start)) s"
db_client "$BENCH_DB" <<SQL
SET NAMES utf8mb4;
SET collation_connection = tis620_thai_ci;
SET SESSION unique_checks = 0, foreign_key_checks = 0;
SET @today = CURDATE();
-- Order lines, three a visit on average: type 0 laboratory, 1 drug, 2 other.
INSERT INTO sell (SELLID, TREATID, TYPE, CODE, NAME, QUANTITY, UNIT, PRICE, PRICEBUY, PRICETOTAL, USE1, USE2, DOCTORNAME,
                  GNAME, DRUGI)
SELECT s.seq, 1 + (s.seq - 1) * ${VISITS} DIV ${LINES}, s.k, IF(s.k = 1, d.CODE, CONCAT('L', s.seq MOD 50)),
       IF(s.k = 1, d.NAMETRADE, IF(s.k = 0, 'ตรวจเลือด CBC', 'ทำแผล')), 1 + s.seq MOD 10,
       IF(s.k = 1, d.UNIT, 'ครั้ง'), IF(s.k = 1, d.PRICE, 150.5), IF(s.k = 1, d.PRICEBUY, 0),
       (1 + s.seq MOD 10) * IF(s.k = 1, d.PRICE, 150.5), IF(s.k = 1, 'ครั้งละ 1 เม็ด', ''),
       IF(s.k = 1, 'วันละ 3 ครั้ง หลังอาหาร', ''), 'นพ.สมชาย ใจดี', IF(s.k = 1, d.NAMECHEM, ''), IF(s.k = 1, d.I, NULL)
FROM (SELECT seq, IF(seq MOD 6 = 0, 0, IF(seq MOD 6 = 5, 2, 1)) AS k FROM seq_1_to_${LINES}) s
     JOIN drug d ON d.I = 1 + (s.seq * 31) MOD ${DRUGS};

-- One payment per paid visit, on the visit's day.
INSERT INTO sell_person (NUMBER, LOGINDATE, TREATID, COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET)
SELECT NUMBER, TREATDATE, TREATID, TOTAL1, 0, 0, TOTAL2, DISCOUNT, TOTAL1 + TOTAL2 - DISCOUNT
FROM treat WHERE TREATID <= ${PAYMENTS} ORDER BY TREATID;

-- Credit-card rows of the patients who paid by card.
INSERT INTO patiencecredit (Number, CardType, CardNumber, expMount, expYear, last3digits)
SELECT CONCAT('HN-', LPAD(s.seq, 6, '0')), 'VISA', CONCAT('XXXX-XXXX-XXXX-', LPAD(s.seq MOD 10000, 4, '0')), '03', '2572', ''
FROM seq_1_to_${PATIENTS} s WHERE s.seq MOD 10 = 7;

-- Log-in sessions: three desks a day.
INSERT INTO login (LOGINNAME, LOGINDATE, LOGINTIME, LOGOUTDATE, LOGOUTTIME, COSTDRUG, COSTDF, COSTTOTAL, DISCOUNT,
                   OTHERIN, OTHEROUT, NET)
SELECT ELT(1 + s.seq MOD 3, 'นพ.สมชาย ใจดี', 'พญ.วิไล ศรีสุข', 'แคชเชียร์ นภา'),
       @today - INTERVAL (${DAYS} - 1 - s.seq DIV 3) DAY, '08:00:00', @today - INTERVAL (${DAYS} - 1 - s.seq DIV 3) DAY,
       '18:00:00', 12000.25, 4000, 16000.25, 300, 0, 0, 15700.25
FROM seq_0_to_$((DAYS * 3 - 1)) s;

-- The psychotropic register: controlled-drug lines, latest first back in time.
INSERT INTO bj8 (BJ8COVERER, BJ8IN, BJ8DATE, BJ8TIME, CODE, BJ8DRUG, BJ8CODE, BJ8FROM, BJ8NAME, BJ8AGE, BJ8ADDRESS,
                 BJ8PEOPLEID, UNIT, BJ8OUT, BJ8REMAIN)
SELECT x.SELLID, 0, t.TREATDATE, '10:30:00', x.CODE, LEFT(x.NAME, 40), 'วอ.4', 'นพ.สมชาย ใจดี',
       CONCAT(p.NAMET, p.NAMEF, ' ', p.NAMEL), '45', LEFT(p.ADDRESS, 120), p.IDENCARDNO, x.UNIT, x.QUANTITY, 1000
FROM (SELECT s.SELLID, s.TREATID, s.CODE, s.NAME, s.UNIT, s.QUANTITY FROM sell s JOIN drug d ON d.I = s.DRUGI
      WHERE d.BJ = '1' ORDER BY s.SELLID DESC LIMIT ${BJ8}) x
     JOIN treat t ON t.TREATID = x.TREATID JOIN patience p ON p.NUMBER = t.NUMBER
ORDER BY x.SELLID;

-- Appointments over the years, some still to come.
INSERT INTO appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER, PROCEDURE_)
SELECT CONCAT('HN-', LPAD(1 + (s.seq * 104729) MOD ${PATIENTS}, 6, '0')), 'นพ.สมชาย ใจดี',
       @today + INTERVAL 60 DAY - INTERVAL FLOOR((${APPOINTMENTS} - s.seq) * (${DAYS} + 60) / ${APPOINTMENTS}) DAY,
       ADDTIME('09:00:00', SEC_TO_TIME(900 * (s.seq MOD 32))), ADDTIME('09:15:00', SEC_TO_TIME(900 * (s.seq MOD 32))),
       'ตรวจติดตาม'
FROM seq_1_to_${APPOINTMENTS} s;

UPDATE maxid SET RECEIPTID = ${PAYMENTS};
ANALYZE TABLE patience, treat, sell, drug, sell_person, patiencecredit, login, bj8, appointment;
CREATE TABLE bench_volumes (VOLUMES VARCHAR(255)) CHARACTER SET latin1;
INSERT INTO bench_volumes VALUES ('${VOLUMES}');
SQL
db_client -N -B "$BENCH_DB" -e "SELECT CONCAT('rows: ', (SELECT COUNT(*) FROM patience), ' patients, ',
  (SELECT COUNT(*) FROM treat), ' visits, ', (SELECT COUNT(*) FROM sell), ' lines, ', (SELECT COUNT(*) FROM drug),
  ' drugs, ', (SELECT COUNT(*) FROM sell_person), ' payments, ', (SELECT COUNT(*) FROM bj8), ' register rows, ',
  (SELECT COUNT(*) FROM appointment), ' appointments')"
echo "Benchmark database $BENCH_DB built in $((SECONDS - start)) s ($VOLUMES)."
