#!/usr/bin/env bash
# Runs every benchmark on one shared database and prints one table:
# action | program ms | plain ms | ratio | peak MB | statements | rows.
#
#   bash bench/run.sh [generator options]      e.g. --patients 1000 --visits 10000 ...
#
# Builds the benchmark programs, builds the benchmark database with
# bench/make_bench_db.sh (or finds it built with the same volumes), then runs
# each benchmark. "program" is the program's own code path (its functions,
# models and windows); "plain" is the same statements through one plain Qt
# SQL connection that stays open (for backup and restore: mariadb-dump and the
# mariadb client). Times are medians of the rounds (BENCH_ROUNDS, 5); peak MB
# is the growth of resident memory's high-water mark during the action;
# statements are those the server counted on the program's connection.
# After the table: the statements whose plan reads a whole table or index of
# a table that grows with the practice's history (EXPLAIN type ALL or index).
# A benchmark whose action finds no rows stops the run (FAIL).
# BENCH_DB names the database (bench_tolvaro); BENCH_TMP the folder of the
# backup files (the system's temporary folder).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/env.sh"
BENCHES=(bench_reception_desk bench_income_window bench_doctor_desk bench_earlier_visits bench_cashier_desk
         bench_appointments bench_bj8_register bench_dataset_lookup bench_drugstore_lists bench_settings_icd9
         bench_patient_export bench_income_exports
         bench_backup_restore)
ROUNDS="${BENCH_ROUNDS:-5}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

bash "$ROOT/scripts/build.sh" "${BENCHES[@]}" >/dev/null
bash "$ROOT/bench/make_bench_db.sh" "$@"

results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for b in "${BENCHES[@]}"; do
  echo "running $b ..." >&2
  args=(--rounds "$ROUNDS")
  # A backup and a restore take minutes each: one round.
  [ "$b" = bench_backup_restore ] && args=()
  if ! "$BUILD_DIR/bench/$b" "${args[@]}" >>"$results"; then
    grep '^FAIL' "$results" >&2 || true
    echo "$b failed" >&2
    exit 1
  fi
done

awk -F'\t' '
  $1 == "ROW" {
    ratio = ($4 > 0) ? sprintf("%.2f", $3 / $4) : "-"
    rows[++n] = sprintf("| %s | %s | %s | %s | %s | %s | %s |", $2, $3, $4, ratio, $5, $6, $7)
  }
  $1 == "INFO" { info[++m] = $2 }
  $1 == "SCAN" {
    key = $2 "\t" $3 "\t" $6
    if (!(key in seen)) { seen[key] = 1; scans[++s] = sprintf("- %s: %s (%s, ~%s rows): %s", $2, $3, $4, $5, $6) }
  }
  END {
    print "| action | program ms | plain ms | ratio | peak MB | statements | rows |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= n; i++) print rows[i]
    for (i = 1; i <= m; i++) print info[i]
    print ""
    print "Whole reads of tables that grow with history (EXPLAIN):"
    if (s == 0) print "- none"
    for (i = 1; i <= s; i++) print scans[i]
  }' "$results"
