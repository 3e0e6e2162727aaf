#!/usr/bin/env bash
# Builds the program and its tests with clang and the address and
# undefined-behaviour sanitizers into build-asan/ and runs the tests there.
# The plain build uses gcc, so this pass also keeps the program building and
# passing under the other compiler. The database server must be running
# (scripts/db.sh start).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
ASAN_DIR="${ASAN_DIR:-$TOLVARO_ROOT/build-asan}"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# A folder configured for another compiler is configured afresh.
fresh=()
if [ -f "$ASAN_DIR/CMakeCache.txt" ] && ! grep -qx 'CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$ASAN_DIR/CMakeCache.txt"; then
  fresh=(--fresh)
fi
# Only the program, its tools and tests: no benchmarks. Line tables (-g1) are
# all a sanitizer's stack trace needs, and compile and link faster than -g.
cmake "${fresh[@]}" -S "$TOLVARO_ROOT" -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DTOLVARO_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache >/dev/null && echo ccache)" >/dev/null
cmake --build "$ASAN_DIR" -j "$(nproc)"
bash "$TOLVARO_ROOT/scripts/install-items.sh" "$ASAN_DIR"
# Leaks that the Qt and MariaDB client libraries leave at exit are not ours to
# mend, so leak checking is off; every other finding fails the test that made it.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$TOLVARO_ROOT/scripts/ubsan.supp"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$ASAN_DIR" --output-on-failure -j "$TEST_JOBS"
