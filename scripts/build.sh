#!/usr/bin/env bash
# Configures and builds the program, its tools, tests and benchmarks.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cmake -S "$TOLVARO_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
# The program folder is the folder of the executable: give it its Items and
# Skins folders, keeping any file a user has already changed there.
for d in Items Skins; do
  if [ -d "$TOLVARO_ROOT/install/$d" ]; then
    mkdir -p "$BUILD_DIR/$d"
    cp -rn "$TOLVARO_ROOT/install/$d/." "$BUILD_DIR/$d/"
  fi
done
