#!/usr/bin/env bash
# Measures the demonstration window under Xvfb (Mesa llvmpipe):
#   - start-up: time from the start of main to the first presented frame;
#   - one frame of the main view: building it (ImGui) and rendering it
#     (OpenGL, waited for with glFinish), over the continuous frames of a
#     screenshot run;
#   - CPU used by the idle window over 10 seconds (from /proc/PID/stat).
# Targets: idle under 1 % of one core, a frame under 4 ms.
# The timings come from the program's HALVORINE_FRAME_TIMES aid (read once
# at start; without it the program measures nothing).
#
#   bench/gui_bench.sh [RUNS]      (default 5 screenshot runs)
#
# Uses the Release build of scripts/run.sh (build/run), building it if needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = "--inner" ]; then
  bin=$2 runs=$3 work=$4
  # Start-up and frame times, from screenshot runs (they render without pause).
  for i in $(seq 1 "$runs"); do
    HALVORINE_FRAME_TIMES=1 "$bin" --demo --screenshot "$work/shot.png" 2>"$work/frames-$i.txt" >/dev/null
  done

  # Idle CPU: the window waits for events; nothing moves, nothing is pressed.
  HALVORINE_FRAME_TIMES=1 "$bin" --demo 2>"$work/idle.txt" >/dev/null &
  pid=$!
  sleep 2
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  frames_before=$(grep -c '^frame' "$work/idle.txt" || true)
  t0=$(ticks)
  sleep 10
  t1=$(ticks)
  frames_after=$(grep -c '^frame' "$work/idle.txt" || true)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "idle_ticks $((t1 - t0)) $(getconf CLK_TCK) $((frames_after - frames_before))" >"$work/idle-result.txt"
  exit 0
fi

runs=${1:-5}
"$root/scripts/setup.sh"
build=${HALVORINE_BUILD_DIR:-$root/build}/run
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target halvorine -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 3000x2000x24" "$0" --inner "$build/halvorine" "$runs" "$work"

echo "Halvorine GUI benchmark (demo window 1270 x 890 under Xvfb; $(sed -n 's/^renderer: //p' "$work/frames-1.txt"))"
echo "machine: $(nproc) cores, $(uname -m), load average $(cut -d" " -f1-3 /proc/loadavg)"

# Start-up: one value per run and phase.
startup() {
  cat "$work"/frames-*.txt | sed -n "s/^$1 \\([0-9.]*\\) ms.*/\\1/p" | sort -n | awk -v name="$2" '
    { v[NR] = $1 }
    END { printf "%s: median %.1f ms (min %.1f, max %.1f, %d runs)\n", name, v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}
startup "window and OpenGL ready" "start to window and OpenGL ready"
startup "fonts and state ready" "start to fonts and state ready"
startup "first frame presented" "start to first presented frame"

# Frames 3 to 119 of every run: past the first frames (font texture upload,
# first layout) and before the capture frame, whose read-back is not drawing.
cat "$work"/frames-*.txt | awk '
  /^frame / {
    n = $2; sub(":", "", n); n += 0
    if (n >= 3 && n <= 119) { b = $4; r = $7; print b, r, b + r }
  }' >"$work/steady.txt"
for column in 1 2 3; do
  name=$(echo "build render total" | cut -d' ' -f"$column")
  cut -d' ' -f"$column" "$work/steady.txt" | sort -g | awk -v name="$name" '
    { v[NR] = $1 }
    END { printf "frame %-6s median %.3f ms, p95 %.3f ms, max %.3f ms (%d frames)\n", name, v[int((NR + 1) / 2)], v[int(NR * 0.95)], v[NR], NR }'
done

read -r _ ticks hz frames <"$work/idle-result.txt"
awk -v t="$ticks" -v hz="$hz" -v f="$frames" 'BEGIN {
  printf "idle window over 10 s: %.2f %% of one core (%d ticks at %d Hz), %d frames drawn\n", 100 * t / hz / 10, t, hz, f }'
