# Shared paths and settings of the project's scripts (sourced, not run).
TOLVARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$TOLVARO_ROOT/build}"
DB_DIR="${DB_DIR:-$TOLVARO_ROOT/.db}"
DB_DATA="$DB_DIR/data"
DB_SOCKET="$DB_DIR/mysqld.sock"
DB_PIDFILE="$DB_DIR/mysqld.pid"
DB_LOG="$DB_DIR/mysqld.log"
DB_TMP="$DB_DIR/tmp"
DB_PORT="${DB_PORT:-3306}"
DB_NAME="${DB_NAME:-kavrin4}"
# The built-in connection target's account; the program keeps it as a
# per-workstation setting with these values as defaults.
DB_USER="${DB_USER:-root}"
DB_PASSWORD="${DB_PASSWORD:-qzvk}"
# The test programs compile with a precompiled header, which ccache caches only
# when told that the header's macros and time stamps may be trusted.
CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# A test spends most of its time waiting on the server or on its own timers:
# twice as many tests as cores at once keep the cores busy.
TEST_JOBS="${TEST_JOBS:-$(($(nproc) * 2))}"
export TOLVARO_ROOT BUILD_DIR CCACHE_SLOPPINESS TEST_JOBS DB_DIR DB_SOCKET DB_PORT DB_NAME DB_USER DB_PASSWORD

db_client() {
  mariadb --no-defaults --protocol=socket --socket="$DB_SOCKET" -uroot "$@"
}
