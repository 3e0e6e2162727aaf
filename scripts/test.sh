#!/usr/bin/env bash
# Sets everything up, runs the whole test suite, runs it again built with the
# address and undefined-behaviour sanitizers, and stops the database server.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/env.sh"
bash "$here/setup.sh"
trap 'bash "$here/db.sh" stop' EXIT
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$TEST_JOBS"
bash "$here/sanitize.sh"
