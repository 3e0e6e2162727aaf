#!/usr/bin/env bash
# Sets everything up and starts the program (the database server keeps running).
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/env.sh"
bash "$here/setup.sh"
exec "$BUILD_DIR/tolvaro"
