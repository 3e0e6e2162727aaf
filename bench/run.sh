#!/usr/bin/env bash
# Runs every benchmark on one shared database and prints one table:
# action | program ms | plain ms | ratio | peak MB | statements | rows.
#
#   bash bench/run.sh [generator options]      e.g. --patients 1000 --visits 10000 ...
#
# Builds the benchmark programs, builds the benchmark database with
# bench/make_bench_db.sh (or finds it built with the same volumes), then runs
# each benchmark. "program" is the program's own code path (its functions,
# models and windows); "plain" is the statements the program sent for the
# action, recorded as it sent them, run again with the same values through
# one plain Qt SQL connection that stays open (for backup and restore:
# mariadb-dump and the mariadb client with the program's options). Work an
# action leaves running (a long list counted on a connection of its own while
# its first screen shows) is waited for after the timing, on both sides.
# Times are medians of the rounds (BENCH_ROUNDS, 5); peak MB is the growth of
# resident memory's high-water mark during the action; statements are those
# the program sent on all its connections (a new connection's session
# settings too), the most of any round.
# After the table: the statements whose plan reads a whole table or index of
# a table that grows with the practice's history (EXPLAIN type ALL or index).
# A benchmark that fails (an action finds no rows, a statement fails, the
# program ends abnormally) stops there: the rows it measured before are kept,
# a row of the table names it and why, the other benchmarks still run, and the
# script exits non-zero after the table.
# BENCH_DB names the database (bench_tolvaro); BENCH_TMP the folder of the
# benchmarks' own files: the results (results.tsv, kept after the run), the
# backup files and the exports (.bench/tmp in the source tree: a folder of
# its own, which nothing else cleans up under a run).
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

BENCH_TMP="${BENCH_TMP:-$ROOT/.bench/tmp}"
mkdir -p "$BENCH_TMP"
BENCH_TMP="$(cd "$BENCH_TMP" && pwd)"
# The programs' temporary files (exports, backups) go there too.
export BENCH_TMP TMPDIR="$BENCH_TMP"
results="$BENCH_TMP/results.tsv"
: >"$results"
failed=0
for b in "${BENCHES[@]}"; do
  echo "running $b ..." >&2
  args=(--rounds "$ROUNDS")
  # A backup and a restore take minutes each: one round.
  [ "$b" = bench_backup_restore ] && args=()
  before=$(wc -l <"$results")
  status=0
  "$BUILD_DIR/bench/$b" "${args[@]}" >>"$results" || status=$?
  if [ "$status" -ne 0 ]; then
    failed=1
    # Its FAIL line says why; one that ended without one, how it ended.
    why="$(tail -n +"$((before + 1))" "$results" | grep '^FAIL' | head -n 1 | cut -f 2- | tr '\t' ' ' || true)"
    [ -n "$why" ] || why="ended with status $status"
    printf 'FAILED\t%s\t%s\n' "$b" "$why" >>"$results"
    echo "$b failed: $why" >&2
  fi
done

awk -F'\t' '
  $1 == "ROW" {
    ratio = ($4 > 0) ? sprintf("%.2f", $3 / $4) : "-"
    rows[++n] = sprintf("| %s | %s | %s | %s | %s | %s | %s |", $2, $3, $4, ratio, $5, $6, $7)
  }
  $1 == "FAILED" {
    gsub(/\|/, "/", $3)
    rows[++n] = sprintf("| FAILED: %s (%s) | - | - | - | - | - | - |", $2, $3)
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
if ((failed)); then
  echo "some benchmarks failed; the rows they measured before are in the table" >&2
  exit 1
fi
