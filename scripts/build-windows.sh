#!/usr/bin/env bash
# Builds the program for 64-bit Windows with mingw-w64 and leaves one
# self-contained, stripped Release executable in OUT_DIR:
#
#   scripts/build-windows.sh OUT_DIR      # leaves OUT_DIR/halvorine.exe
#
# On a fresh Debian 12 machine it first installs what is missing. The build
# lives in its own folder (build/win-release, or $HALVORINE_BUILD_DIR/win-release)
# with the unpacked imgui and glfw3 sources in its deps/ (or in
# $HALVORINE_WIN_DEPS_DIR when set, so that the folder scripts/test-windows.sh
# has fetched can be reused). Exits non-zero when the build fails or the
# executable would need a DLL that Windows does not have.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)

"$root/scripts/setup.sh"

builds=${HALVORINE_BUILD_DIR:-$root/build}
build=$builds/win-release
deps=${HALVORINE_WIN_DEPS_DIR:-$build/deps}

"$root/scripts/fetch-win-deps.sh" "$deps"
# The runtime (libgcc, libstdc++, winpthread) is linked in statically and the
# program is a GUI-subsystem executable in every Windows build (CMakeLists.txt);
# this one adds -O3 without debug information and a stripped symbol table.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_EXE_LINKER_FLAGS=-s \
  -DHALVORINE_BENCH=OFF \
  -DHALVORINE_WIN_DEPS_DIR="$deps" >/dev/null
cmake --build "$build" --target halvorine -j "$(nproc)"

exe=$build/halvorine.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
fail() {
  echo "build-windows: $exe: $*" >&2
  exit 1
}
grep -q '^Magic[[:space:]]*020b' <<<"$headers" || fail "not a 64-bit (PE32+) executable"
grep -q '^Subsystem[[:space:]].*(Windows GUI)' <<<"$headers" || fail "not a GUI-subsystem executable"
# A DLL the mingw-w64 toolchain itself ships (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll, ...) is one a Windows machine does not have.
toolchain_dlls=$(find /usr/x86_64-w64-mingw32 /usr/lib/gcc/x86_64-w64-mingw32 \
  -iname '*.dll' -printf '%f\n' 2>/dev/null | tr '[:upper:]' '[:lower:]' | sort -u)
while read -r dll; do
  if grep -qxF "${dll,,}" <<<"$toolchain_dlls"; then
    fail "needs $dll, which is not part of Windows"
  fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")

cp "$exe" "$out/halvorine.exe"
echo "$out/halvorine.exe ($(($(stat -c %s "$out/halvorine.exe") / 1024)) KiB)"
