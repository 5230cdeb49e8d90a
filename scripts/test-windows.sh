#!/usr/bin/env bash
# Cross-builds the program, the tests and the test helpers for Windows with
# mingw-w64 and runs them under Wine (64-bit), in BUILD_DIR:
#
#   scripts/test-windows.sh BUILD_DIR
#
# BUILD_DIR keeps, next to the build, the unpacked imgui and glfw3 sources
# (deps/) and a Wine prefix (wineprefix/), both made once per folder.
# Exits non-zero when the build or a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
mkdir -p "$1"
build=$(cd "$1" && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh"

# ---------------------------------------------------------------- build
"$root/scripts/fetch-win-deps.sh" "$build/deps"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHALVORINE_WERROR=ON -DHALVORINE_BENCH=OFF \
  -DHALVORINE_WIN_DEPS_DIR="$build/deps" >/dev/null
cmake --build "$build" -j "$jobs"

# ---------------------------------------------------------------- Wine
# A prefix of its own, quiet, without the Mono and Gecko installers and
# without menu entries in the user's home.
export WINEPREFIX=$build/wineprefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export MESA_SHADER_CACHE_DIR=$build/mesa-shader-cache

# Stop this prefix's wine server (and what runs in it) when the script ends.
stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT

if [ ! -f "$WINEPREFIX/.halvorine-ready" ]; then
  echo "Creating the Wine prefix"
  rm -rf "$WINEPREFIX"
  # Windows 10 as the version the prefix reports; a crash prints winedbg's
  # backtrace and ends the process instead of waiting on a dialog.
  if ! { wineboot -i && wineserver -w &&
    wine winecfg -v win10 &&
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
    wineserver -w; } </dev/null >"$build/wineboot.log" 2>&1; then
    cat "$build/wineboot.log" >&2
    echo "test-windows: wineboot failed" >&2
    exit 1
  fi
  touch "$WINEPREFIX/.halvorine-ready"
fi

cd "$build"
status=0

# ---------------------------------------------------------------- tests
# The whole output goes to tests.log; shown in full on failure, else its summary.
echo "Running halvorine_tests.exe under Wine"
set +e
timeout -k 10 900 wine ./halvorine_tests.exe --gtest_color=no </dev/null >"$build/tests.log" 2>&1
rc=$?
wineserver -w
set -e
if [ "$rc" -eq 0 ] && grep -q '^\[  PASSED  \]' "$build/tests.log"; then
  sed -n '/^\[==========\] .* ran\./,$p' "$build/tests.log"
else
  cat "$build/tests.log"
  echo "test-windows: halvorine_tests.exe failed (exit code $rc)" >&2
  status=1
fi

# ---------------------------------------------------------------- program
# The window program under Xvfb: Wine's opengl32 over Mesa. It must draw its
# demo and save a PNG of the window, 1270 × 890.
png_size() {
  # Width and height from the IHDR chunk, or nothing when it is no PNG.
  local bytes
  bytes=$(od -An -v -tu1 -N24 "$1" 2>/dev/null | tr -s ' \n' ' ') || return 0
  # shellcheck disable=SC2086
  set -- $bytes
  [ $# -eq 24 ] || return 0
  [ "$1 $2 $3 $4 $5 $6 $7 $8" = "137 80 78 71 13 10 26 10" ] || return 0
  [ "${13} ${14} ${15} ${16}" = "73 72 68 82" ] || return 0
  echo "$(((${17} << 24) | (${18} << 16) | (${19} << 8) | ${20}))x$(((${21} << 24) | (${22} << 16) | (${23} << 8) | ${24}))"
}

stub=0
if tr -d ' \t\r\n' <"$root/src/main/main.cpp" | grep -qx 'intmain(){return0;}'; then
  stub=1
fi

echo "Running halvorine.exe --demo --screenshot under Wine and Xvfb"
shot=$build/shot.png
rm -f "$shot"
set +e
timeout -k 10 300 xvfb-run -a -s "-screen 0 3000x2000x24" \
  sh -c 'wine ./halvorine.exe --demo --screenshot shot.png; rc=$?; wineserver -w; exit $rc' </dev/null
rc=$?
set -e
size=$(png_size "$shot")
if [ "$rc" -eq 0 ] && [ "$size" = "1270x890" ]; then
  echo "halvorine.exe saved a 1270x890 screenshot"
elif [ "$stub" -eq 1 ] && [ "$rc" -eq 0 ] && [ ! -e "$shot" ]; then
  echo "halvorine.exe is still the stub: no screenshot expected"
else
  echo "test-windows: halvorine.exe --demo --screenshot: exit code $rc, image ${size:-missing or not a PNG} (want 1270x890)" >&2
  status=1
fi

exit "$status"
