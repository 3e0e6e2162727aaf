#!/usr/bin/env bash
# Everything short of running: packages, build, private database with its schema.
# Arguments: the build targets (everything when none is given).
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
bash "$here/deps.sh"
bash "$here/build.sh" "$@"
bash "$here/db.sh" start
bash "$here/db.sh" install
