-- The rows a new installation starts with. The laboratory, procedure and
-- stock-phrase lists start empty: the practice fills them. Users are added
-- by the set-up script, which hashes the first administrator's password.
SET NAMES utf8mb4;

-- The counters start at zero; the program only ever updates this one row.
INSERT INTO maxid (STEP1, STEP2, RECEIPTID) VALUES (0, 0, 0);

-- A placeholder practice profile until the practice enters its own.
INSERT INTO my (NAME, NAME_ENG, ADDRESS, PHONE, PIC, TIME_) VALUES ('คลินิกตัวอย่าง', '', '', '', '', '');
