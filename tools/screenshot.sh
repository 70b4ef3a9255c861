#!/usr/bin/env bash
# Runs the game on a private virtual X display, optionally plays a few keys, and saves a
# picture of the whole screen.
#
# Usage: tools/screenshot.sh [-g GAME] [-s WxHxD] [-w SECONDS] [-l LOG] [-f SCRIPT] OUT.png [STEP ...]
#   -g GAME     the game to run (default: build/poromuni of this checkout)
#   -s WxHxD    screen size and depth (default: 1024x768x24)
#   -w SECONDS  how long to let the game start before the first step (default: 2)
#   -l LOG      keep the game's output in LOG
#   -f SCRIPT   read steps from SCRIPT, one a line ("sleep 1.5", "key Return"); # starts a comment
#   STEP        a step given on the command line, run after those of -f:
#                 sleep:SECONDS   wait
#                 key:KEY         press and release KEY (xdotool names: Return, space, Left, z ...)
#                 down:KEY        hold KEY down
#                 up:KEY          release KEY
#                 type:TEXT       type TEXT
#               After the last step the screen is saved at once; end with sleep:N to let the game
#               run on first.
# Example: tools/screenshot.sh shot.png sleep:3 down:space key:Right up:space sleep:1
#
# There is no window manager on the virtual display, so the window has no frame and sits where
# the game puts it. The game and the display are stopped on every exit.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
GAME=$ROOT/build/poromuni
SCREEN=1024x768x24
START_WAIT=2
SCRIPT=""
LOG=""

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit "${1:-2}"
}

while getopts "g:s:w:l:f:h" option; do
  case $option in
    g) GAME=$OPTARG ;;
    s) SCREEN=$OPTARG ;;
    w) START_WAIT=$OPTARG ;;
    f) SCRIPT=$OPTARG ;;
    l) LOG=$OPTARG ;;
    h) usage 0 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
OUT=$1
shift
[ -x "$GAME" ] || { echo "screenshot: no game at $GAME (build it first)" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is not installed" >&2; exit 1; }
done

STEPS=()
if [ -n "$SCRIPT" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    read -r verb rest <<<"$line" || true
    [ -n "${verb:-}" ] && STEPS+=("$verb:$rest")
  done <"$SCRIPT"
fi
STEPS+=("$@")

WORK=$(mktemp -d)
chmod 700 "$WORK"
XVFB_PID=""
GAME_PID=""
PAUSE_PID=""
cleanup() {
  if [ -n "$PAUSE_PID" ]; then kill "$PAUSE_PID" 2>/dev/null || true; fi
  if [ -n "$GAME_PID" ]; then kill "$GAME_PID" 2>/dev/null || true; wait "$GAME_PID" 2>/dev/null || true; fi
  if [ -n "$LOG" ] && [ -f "$WORK/game.log" ]; then cp "$WORK/game.log" "$LOG"; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# Sleeping in the background keeps a Ctrl-C or kill from waiting out a long step.
pause() {
  sleep "$1" &
  PAUSE_PID=$!
  wait "$PAUSE_PID"
  PAUSE_PID=""
}
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and reports its number, so parallel runs never collide.
Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  kill -0 "$XVFB_PID" 2>/dev/null || { cat "$WORK/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$WORK/display" ] || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n1 "$WORK/display")
export DISPLAY
for _ in $(seq 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done

# A private runtime directory keeps the game's one-copy lock apart from any game already
# running on this machine.
XDG_RUNTIME_DIR=$WORK QT_QPA_PLATFORM=xcb "$GAME" >"$WORK/game.log" 2>&1 &
GAME_PID=$!

# Without a window manager nobody gives the window the keyboard, so do it by hand.
WINDOW=""
for _ in $(seq 100); do
  WINDOW=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n1 || true)
  [ -n "$WINDOW" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.05
done
if [ -n "$WINDOW" ]; then
  xdotool windowfocus "$WINDOW" 2>/dev/null || true
else
  echo "screenshot: the game shows no window" >&2
fi
pause "$START_WAIT"

for step in "${STEPS[@]}"; do
  verb=${step%%:*}
  arg=${step#*:}
  case $verb in
    sleep) pause "$arg" ;;
    key) xdotool key --delay 60 "$arg" ;;
    down) xdotool keydown "$arg" ;;
    up) xdotool keyup "$arg" ;;
    type) xdotool type --delay 60 "$arg" ;;
    *) echo "screenshot: unknown step '$step'" >&2; exit 2 ;;
  esac
done

if ! kill -0 "$GAME_PID" 2>/dev/null; then
  echo "screenshot: the game has ended; its output:" >&2
  cat "$WORK/game.log" >&2
fi
import -window root "$OUT"
echo "$OUT"
