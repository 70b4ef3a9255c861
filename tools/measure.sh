#!/usr/bin/env bash
# Measures the real game under Xvfb: CPU of an idle game and with keys pressed 10 times a second,
# key press to the first changed pixel, how late each timed step starts over a 60-s game, and the
# push repeat while Space and a direction are held.
#
# Usage: tools/measure.sh [-r ROUNDS] [-o DIR] GAME [GAME ...]
#   Each round plays one game with every GAME, side by side on displays of their own; the rounds
#   follow one another, so that the games share whatever else the machine does. The figures of
#   each round go to DIR/<n>-<round>.txt and the medians over the rounds are printed per GAME.
#
# A game in fixed-rows mode, after its intro (times from the end of the intro):
#    0–20 s  untouched: CPU of an idle game
#   20–40 s  Right and Left tapped 10 times a second: CPU with keys
#   40–50 s  single presses of Right and Left, each timed to the first changed pixel
#   50–60 s  held keys: moves (80 ms), a carried lump (100 ms), pushes (136 ms), fast rises (160 ms)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_packages xvfb xdotool
ROUNDS=5
OUT=""
while getopts "r:o:" option; do
  case $option in
    r) ROUNDS=$OPTARG ;;
    o) OUT=$OPTARG ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "measure: name at least one game" >&2; exit 2; }
PROBE=$ROOT/build/tools/xprobe
[ -x "$PROBE" ] || { echo "measure: build build/tools/xprobe first" >&2; exit 1; }
OUT=${OUT:-$(mktemp -d)}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# cpu_percent PID SECONDS: the game's CPU over the next SECONDS as a percentage of one core.
cpu_percent() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$2"
  after=$(cpu_ticks "$1")
  awk -v d="$((after - before))" -v t="$(getconf CLK_TCK)" -v w="$2" \
    'BEGIN { printf "%.2f", 100 * d / t / w }'
}

# session GAME RESULT: one game on a display of its own; its figures, one a line, go to RESULT.
session() {
  local game=$1 result=$2 work xvfb pid window taps
  work=$(mktemp -d)
  chmod 700 "$work"
  cp "$game" "$work/poromuni"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -n1 "$work/display")
  (
    trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
    cd "$work"
    XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb POROMUNI_DEADLINE_TRACE=$work/trace \
      ./poromuni >"$work/game.log" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 200); do
      window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
      [ -n "$window" ] && break
      sleep 0.05
    done
    xdotool windowfocus "$window" 2>/dev/null || true
    sleep 2
    # A first start tells that there is no record file yet: answer it.
    if [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt 1 ]; then
      xdotool key Return
      sleep 1.5
      xdotool windowfocus "$window" 2>/dev/null || true
    fi
    xdotool key --delay 100 Down Return
    sleep 3
    echo "cpu-idle $(cpu_percent "$pid" 20)" >>"$result"
    "$PROBE" taps 20 10 &
    taps=$!
    echo "cpu-keys $(cpu_percent "$pid" 20)" >>"$result"
    wait "$taps"
    "$PROBE" latency "$window" 40 >>"$result" || echo "latency failed" >>"$result"
    "$PROBE" hold 800 Right
    "$PROBE" hold 800 Left
    "$PROBE" hold 1500 space Down
    sleep 0.3
    "$PROBE" hold 600 z Right
    "$PROBE" hold 600 z Left
    sleep 0.5
    "$PROBE" hold 700 Down
    sleep 1
    kill -0 "$pid" 2>/dev/null || echo "the game ended early" >>"$result"
    if [ -n "${SHOT:-}" ]; then import -window root "$SHOT-$(basename "$result" .txt).png"; fi
    "$PROBE" deadlines "$work/trace" >>"$result"
  )
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}

for round in $(seq "$ROUNDS"); do
  n=0
  for game in "$@"; do
    n=$((n + 1))
    session "$game" "$OUT/$n-$round.txt" &
  done
  wait
done

# One line per figure: the median over the rounds (and for "worst" and "max", the worst round).
n=0
for game in "$@"; do
  n=$((n + 1))
  echo "== $game ($ROUNDS rounds, medians over rounds)"
  cat "$OUT/$n"-*.txt | awk '
    { key = $1; for (i = 2; i <= NF; ++i) if (split($i, kv, "=") == 2) {
        name = key " " kv[1]; v[name, ++c[name]] = kv[2] + 0; seen[name] = 1 }
      if ($1 ~ /^cpu-/) { name = $1 " %"; v[name, ++c[name]] = $2 + 0; seen[name] = 1 } }
    END { for (name in seen) { m = c[name]; for (i = 1; i <= m; ++i) a[i] = v[name, i]
            for (i = 2; i <= m; ++i) for (j = i; j > 1 && a[j-1] > a[j]; --j) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
            printf "%-28s median %8.2f  range %.2f .. %.2f\n", name, a[int((m + 1) / 2)], a[1], a[m] } }' | sort
done
echo "(per-round figures in $OUT)"
