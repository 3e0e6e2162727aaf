#!/usr/bin/env bash
# Configures and builds into the build folder: the given targets, or
# everything (the program, its tools, tests and benchmarks) when none is given.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
# ccache, where the machine has it, keeps compiled files across builds.
cmake -S "$TOLVARO_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache >/dev/null && echo ccache)" >/dev/null
if (($#)); then
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$@"
else
  cmake --build "$BUILD_DIR" -j "$(nproc)"
fi
# The program folder is the folder of the executable: give it its Items and
# Skins folders.
bash "$TOLVARO_ROOT/scripts/install-items.sh" "$BUILD_DIR"
