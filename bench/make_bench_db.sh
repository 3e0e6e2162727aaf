#!/usr/bin/env bash
# Builds the benchmark database: the installation's schema with 100,000
# patients, 1,000,000 visits, 3,000,000 order lines and 100,000 appointments
# (pass other counts as $1, $2 and $3).
# Usage: bash bench/make_bench_db.sh [patients] [visits] [order lines]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/env.sh"
PATIENTS="${1:-100000}"
VISITS="${2:-1000000}"
LINES="${3:-3000000}"
BENCH_DB="${BENCH_DB:-bench_tolvaro}"
db_client -e "DROP DATABASE IF EXISTS \`$BENCH_DB\`; CREATE DATABASE \`$BENCH_DB\` CHARACTER SET tis620"
db_client "$BENCH_DB" < "$TOLVARO_ROOT/install/schema.sql"
db_client "$BENCH_DB" < "$TOLVARO_ROOT/install/first_rows.sql"
db_client "$BENCH_DB" <<SQL
SET NAMES utf8mb4;
-- First names drawn from a small Thai list, numbered so prefixes spread out.
CREATE TEMPORARY TABLE names (i INT PRIMARY KEY, f VARCHAR(30), l VARCHAR(30)) CHARACTER SET tis620;
INSERT INTO names VALUES (0,'สมชาย','ใจดี'),(1,'สมหญิง','รักไทย'),(2,'อรุณ','แสงทอง'),(3,'ประเสริฐ','มั่นคง'),
  (4,'วิไล','ศรีสุข'),(5,'Anna','Smith'),(6,'กมล','บุญมา'),(7,'นภา','ทองดี'),(8,'ธนา','วงศ์ใหญ่'),(9,'ปิยะ','สายบุญ');
INSERT INTO patience (NUMBER, NAMET, NAMEF, NAMEL, BIRTHDAY, ADDRESS, ADD1, SOCSEC)
SELECT CONCAT('HN-', LPAD(s.seq, 6, '0')), 'นาย', CONCAT(n.f, s.seq MOD 977), n.l,
       CONCAT(1 + s.seq MOD 28, '/มกราคม/', 2480 + s.seq MOD 80), 'กรุงเทพฯ', IF(s.seq MOD 2, 'ชาย', 'หญิง'), s.seq MOD 80
FROM seq_1_to_${PATIENTS} s JOIN names n ON n.i = s.seq MOD 10;
INSERT INTO treat (TREATDATE, NUMBER, TREATDETAIL, CREDIT, FINISH, TOTAL, DAY1, DAY2)
SELECT DATE_ADD('2025-01-01', INTERVAL s.seq MOD 730 DAY), CONCAT('HN-', LPAD(1 + s.seq MOD ${PATIENTS}, 6, '0')),
       'ไข้ ไอ', 1 + s.seq MOD 4, 1, 100 + s.seq MOD 900, '170', '65'
FROM seq_1_to_${VISITS} s;
-- Order lines of every kind at satang prices, three a visit on average.
INSERT INTO sell (TREATID, TYPE, CODE, NAME, QUANTITY, UNIT, PRICE, PRICEBUY, PRICETOTAL, USE1)
SELECT 1 + s.seq MOD ${VISITS}, s.seq MOD 3, CONCAT('C', s.seq MOD 500), 'พาราเซตามอล', 1 + s.seq MOD 5, 'เม็ด',
       (s.seq MOD 500) + 0.25, s.seq MOD 100, (1 + s.seq MOD 5) * ((s.seq MOD 500) + 0.25), 'ครั้งละ 1 เม็ด'
FROM seq_1_to_${LINES} s;
-- Appointments around today.
INSERT INTO appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER, PROCEDURE_)
SELECT CONCAT('HN-', LPAD(1 + s.seq MOD ${PATIENTS}, 6, '0')), 'นพ.ทดสอบ', CURDATE() - INTERVAL 30 DAY + INTERVAL (s.seq MOD 60) DAY,
       '09:00:00', '09:30:00', 'ตรวจติดตาม'
FROM seq_1_to_100000 s;
-- Fresh statistics, as a database that grew over time has them.
ANALYZE TABLE patience, treat, sell, appointment;
SQL
echo "Benchmark database $BENCH_DB: $PATIENTS patients, $VISITS visits, $LINES order lines."
