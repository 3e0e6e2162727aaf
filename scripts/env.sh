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
export TOLVARO_ROOT BUILD_DIR DB_DIR DB_SOCKET DB_PORT DB_NAME DB_USER DB_PASSWORD

db_client() {
  mariadb --no-defaults --protocol=socket --socket="$DB_SOCKET" -uroot "$@"
}
