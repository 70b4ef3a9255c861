#!/usr/bin/env bash
# Measures the CPU time the game takes while it plays on its own under Xvfb.
# Usage: tools/cpu_usage.sh [seconds] [path/to/poromuni]
# Prints user + system CPU seconds over wall seconds, as a percentage of one core.
set -euo pipefail
seconds=${1:-20}
game=${2:-./build/poromuni}
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; kill "${pid:-}" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$game" >/dev/null 2>&1 &
pid=$!
sleep 1
# Choose the first item of the title menu, then let the game run without input.
DISPLAY=$display xdotool key --clearmodifiers Return >/dev/null 2>&1 || true
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
sleep "$seconds"
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
awk -v u="$((u1 - u0))" -v s="$((s1 - s0))" -v t="$ticks" -v w="$seconds" \
  'BEGIN { printf "user %.2fs system %.2fs over %ds: %.1f%% of one core\n", u/t, s/t, w, 100*(u+s)/t/w }'
