#!/usr/bin/env bash
# Builds the program and starts it with the given options, for example
#   scripts/run.sh --demo
#   scripts/run.sh --demo --view apply --screenshot shot.png
# On a fresh Debian 12 machine it first installs what is missing. Release
# build in its own folder (build/run, or $HALVORINE_BUILD_DIR/run). Without a
# display the program runs on a virtual screen (Xvfb), which suits
# screenshot runs. Relative paths in the options are taken from the folder
# the script was started in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"

build=${HALVORINE_BUILD_DIR:-$root/build}/run
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target halvorine -j "$(nproc)" >/dev/null

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 3000x2000x24" "$build/halvorine" "$@"
fi
exec "$build/halvorine" "$@"
