#!/usr/bin/env bash
# Sets everything up and starts the program (the database server keeps running).
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/env.sh"
# The program and the tool the database set-up uses; the test command builds the rest.
bash "$here/setup.sh" tolvaro tolvaro-passwd
exec "$BUILD_DIR/tolvaro"
