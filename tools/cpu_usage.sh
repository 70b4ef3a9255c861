#!/usr/bin/env bash
# Measures the CPU time the game takes while it plays on its own under Xvfb.
# Usage: tools/cpu_usage.sh [seconds] [path/to/poromuni]
# Prints user + system CPU seconds over wall seconds, as a percentage of one core. With SHOT=file.png
# in the environment it also saves what the screen showed at the end.
set -euo pipefail
seconds=${1:-20}
game=${2:-./build/poromuni}
# The X server picks a free display number itself: another measurement running at the same time
# would otherwise share a display with this one, and its keys would reach this game.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; kill "${pid:-}" 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 50); do [ -s "$number_file" ] && break; sleep 0.1; done
display=:$(head -n1 "$number_file")
sleep 1
DISPLAY=$display "$game" >/dev/null 2>&1 &
pid=$!
sleep 2.5
# There is no window manager to hand the keyboard to the game's window: give it by hand.
for window in $(DISPLAY=$display xdotool search --name 'ぽろむに' 2>/dev/null); do
  DISPLAY=$display xdotool windowfocus "$window" >/dev/null 2>&1 || true
done
# A first start shows the record file's message box over the title: close it first.
windows=$(DISPLAY=$display xdotool search --name 'ぽろむに' 2>/dev/null | wc -l)
if [ "$windows" -gt 1 ]; then
  DISPLAY=$display xdotool key Return >/dev/null 2>&1 || true
  sleep 2
fi
# Choose the first item of the title menu and let the game run on its own past its intro.
DISPLAY=$display xdotool key Return >/dev/null 2>&1 || true
sleep 3
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
sleep "$seconds"
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
[ -n "${SHOT:-}" ] && DISPLAY=$display import -window root "$SHOT"
awk -v u="$((u1 - u0))" -v s="$((s1 - s0))" -v t="$ticks" -v w="$seconds" \
  'BEGIN { printf "user %.2fs system %.2fs over %ds: %.1f%% of one core\n", u/t, s/t, w, 100*(u+s)/t/w }'
