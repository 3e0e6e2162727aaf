#!/usr/bin/env bash
# The project's private MariaDB server: data under .db/, TCP on 127.0.0.1.
#   db.sh start    start it (creating its data folder the first time)
#   db.sh install  create the clinic database with its first rows if absent
#   db.sh stop     stop it
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

running() { [ -f "$DB_PIDFILE" ] && kill -0 "$(cat "$DB_PIDFILE")" 2>/dev/null; }

start() {
  # The server's temporary files (sorts, large temporary tables) go in a
  # folder of its own: in a shared /tmp another process may remove them.
  mkdir -p "$DB_DIR" "$DB_TMP"
  if [ ! -d "$DB_DATA/mysql" ]; then
    mariadb-install-db --no-defaults --user=root --datadir="$DB_DATA" \
      --auth-root-authentication-method=socket --skip-test-db >"$DB_DIR/install.log" 2>&1
  fi
  if ! running; then
    # The program reaches its server at 127.0.0.1:3306 only, so another server
    # there would be the one it talks to.
    if (exec 3<>"/dev/tcp/127.0.0.1/$DB_PORT") 2>/dev/null; then
      echo "Port $DB_PORT on 127.0.0.1 is taken by another server (another MySQL/MariaDB?); stop it first, e.g. 'systemctl stop mariadb'." >&2
      exit 1
    fi
    # Its own session, so it outlives the shell that started it.
    setsid mariadbd --no-defaults --user=root --datadir="$DB_DATA" --socket="$DB_SOCKET" \
      --pid-file="$DB_PIDFILE" --log-error="$DB_LOG" --port="$DB_PORT" --tmpdir="$DB_TMP" \
      --bind-address=127.0.0.1 --skip-name-resolve --skip-log-bin \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
      --innodb-buffer-pool-size=512M --innodb-flush-log-at-trx-commit=2 \
      --max-connections=500 </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 100); do
      db_client -e "select 1" >/dev/null 2>&1 && break
      sleep 0.2
    done
    db_client -e "select 1" >/dev/null || { echo "database server did not start; see $DB_LOG" >&2; exit 1; }
  fi
  # The account the program uses over TCP.
  db_client -e "CREATE USER IF NOT EXISTS '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$DB_PASSWORD';
    ALTER USER '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$DB_PASSWORD';
    GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'127.0.0.1' WITH GRANT OPTION;"
}

install() {
  if db_client -N -e "show databases like '$DB_NAME'" | grep -qx "$DB_NAME"; then
    return 0
  fi
  local pass="${TOLVARO_ADMIN_PASSWORD:-}"
  local generated=0
  if [ -z "$pass" ]; then
    # Read a fixed amount first: cutting a stream short would kill it with SIGPIPE.
    pass="$(head -c 300 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')"
    pass="${pass:0:12}"
    generated=1
  fi
  local hash
  hash="$(printf '%s' "$pass" | "$BUILD_DIR/tolvaro-passwd")"
  db_client -e "CREATE DATABASE \`$DB_NAME\`"
  db_client "$DB_NAME" < "$TOLVARO_ROOT/install/schema.sql"
  db_client "$DB_NAME" < "$TOLVARO_ROOT/install/first_rows.sql"
  db_client "$DB_NAME" -e "INSERT INTO usr (USRID, NAME, PASS, ADMIN, EDIT, REINDEX, BACKUP, RESTORE, FULLNAME, DOCTOR, CASHIER)
    VALUES (1, 'admin', '$hash', '1111111111', 0, 1, 1, 1, 'ผู้ดูแลระบบ', 0, 0)"
  if ((generated)); then
    echo "First administrator: user 'admin', password '$pass' (shown once; change it in the settings window)."
  else
    echo "First administrator: user 'admin', password as given in TOLVARO_ADMIN_PASSWORD."
  fi
}

stop() {
  if running; then
    kill "$(cat "$DB_PIDFILE")"
    for _ in $(seq 1 150); do running || break; sleep 0.2; done
  fi
}

case "${1:-}" in
  start) start ;;
  install) install ;;
  stop) stop ;;
  *) echo "usage: $0 start|install|stop" >&2; exit 2 ;;
esac
