#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows build under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"

jobs=$(nproc)
build=${HALVORINE_BUILD_DIR:-$root/build}

step() { printf '\n==== %s\n' "$*"; }

step "Linux build"
cmake -S . -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORINE_WERROR=ON >/dev/null
cmake --build "$build/linux" -j "$jobs"

step "Linux tests"
ctest --test-dir "$build/linux" -j "$jobs" --output-on-failure

step "Sanitizer build (address, undefined)"
cmake -S . -B "$build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORINE_WERROR=ON \
  -DHALVORINE_SANITIZE=address,undefined -DHALVORINE_GUI=ON -DHALVORINE_BENCH=OFF >/dev/null
cmake --build "$build/asan" -j "$jobs" --target halvorine_tests
step "Sanitizer tests"
# The window checks run once, in the plain build: the GL driver is not ours to sanitize.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$build/asan" -j "$jobs" --output-on-failure -E '^gui_' 

if [ -x "$root/scripts/test-windows.sh" ]; then
  step "Windows build and tests under Wine"
  "$root/scripts/test-windows.sh" "$build/win"
fi

step "Windows release executable"
# Checks its own result (64-bit GUI, no DLL beyond Windows' own); the sources
# test-windows.sh fetched are reused.
HALVORINE_BUILD_DIR=$build HALVORINE_WIN_DEPS_DIR=$build/win/deps \
  "$root/scripts/build-windows.sh" "$build/dist"

step "All tests passed"
