#!/usr/bin/env bash
# Measures the real game under Xvfb, and beside it KBlocks as a yardstick: CPU of an idle game and
# with keys pressed 10 times a second, key press to the first changed pixel, how soon the program
# ends once its window is closed, and (this game only) how late each timed step starts, the push
# repeat while Space and a direction are held, and how soon a second start ends.
#
# Usage: tools/measure.sh [-p PARTS] [-r ROUNDS] [-o DIR] [-s SIZES] [-l LOADS] [-t SECONDS]
#                         [-n HISTORIES] [-k] [GAME ...]
#   GAME     a build of this game (default build/poromuni); several are measured side by side.
#            Settings of the environment may come first, in the same word, to try one build under
#            several: 'QT_XCB_NO_MITSHM=1 build/poromuni'; words conf:KEY=VALUE go to its
#            settings file instead: 'conf:SoundOn=false build/poromuni'
#   -p       parts, comma-separated (default play): play = all that is told below; start = how
#            soon a start shows its first frame, beside a plain Qt window (build/tools/
#            plain_window) started the same way; rss = the memory of the game at its title and in
#            a game (and of KBlocks with -k)
#   -r       rounds (default 5); each round measures every program once under every load
#   -s       view sizes of this game, comma-separated (default 1,2,3, for the start 1,3,full): 1 2 3
#            are 等倍 2倍 3倍, full is 全画面 on a 1920 x 1080 screen with a window manager (openbox)
#   -n       kept games in the history of the starts, comma-separated (default 3,10000,100000);
#            build/tools/make_history makes the folders
#   -l       loads, comma-separated (default free,busy): free = the machine as it is; busy = each
#            program and its X server on two cores of their own, shared with two busy loops
#   -t       seconds of the idle part and of the tapped part (default 20)
#   -k       also measure KBlocks (installs the package `kblocks` when it is missing)
#   -o       folder for the figures of each program in each round (default a fresh temporary)
#   Within a round, every program (each GAME at each size, and KBlocks) runs at the same time on an
#   X server of its own, so that they share whatever else the machine does; the rounds alternate
#   the loads. The table gives the median over the rounds and the range.
#
# The start and the memory are measured one program at a time, on the machine as it is (no busy
# load), each start on a new X server of its own with a black background: the time from the start
# of the program until its window is mapped and until most of the middle of the window is no
# longer black, its first drawn frame (xprobe firstframe). The game starts in a folder of its own
# that holds a record file and a history of the given number of kept games, made beforehand; its
# memory (VmRSS) is read 2 s after that frame, on the title, and 3 s after the first game started.
# Half a second after the first frame, the game is started again, and the later copy, which finds
# the running one and brings its window forward, is timed until it has ended.
#
# A copy of this game started first sits in its title menu and then in the pause menu of a game,
# for half the idle part each, and is closed there, its window asked to close as its close box
# does: the time until it has ended. Another sits in its title menu, is handed the shipped demo
# by a later copy started with the file (the time until that one has ended), and is closed while
# the demo plays. Each program after its start (times from the start of its
# game):
#    0–20 s  untouched: CPU of an idle game (and of its X server)
#   20–40 s  Right and Left tapped 10 times a second: CPU with keys
#   40–50 s  single presses of Right and Left, each timed to the first changed pixel
#   50–60 s  this game only: held keys: moves (80 ms), a carried lump (100 ms), pushes (136 ms),
#            fast rises (160 ms); then its trace tells how late every timed step started; then
#            the game is started again in its folder, and the later copy, which brings the
#            running one's window forward, is timed until it has ended
#   at last  its window is closed as a close box does, timed until the program has ended
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_packages xvfb xdotool util-linux procps openbox
ROUNDS=5
OUT=""
SIZES=""
PARTS=play
HISTORIES=3,10000,100000
LOADS=free,busy
SECONDS_PER_PART=20
KBLOCKS=""
while getopts "p:r:o:s:l:t:n:k" option; do
  case $option in
    p) PARTS=$OPTARG ;;
    n) HISTORIES=$OPTARG ;;
    r) ROUNDS=$OPTARG ;;
    o) OUT=$OPTARG ;;
    s) SIZES=$OPTARG ;;
    l) LOADS=$OPTARG ;;
    t) SECONDS_PER_PART=$OPTARG ;;
    k) KBLOCKS=/usr/games/kblocks ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
GAMES=("$@")
[ ${#GAMES[@]} -ge 1 ] || GAMES=("$ROOT/build/poromuni")
# KBlocks needs a session bus of its own, which dbus-run-session gives it.
if [ -n "$KBLOCKS" ]; then install_packages kblocks dbus-daemon; fi
PROBE=$ROOT/build/tools/xprobe
[ -x "$PROBE" ] || { echo "measure: build build/tools/xprobe first" >&2; exit 1; }
# program_of GAME, settings_of GAME: the program of a GAME word and the settings before it.
program_of() { awk '{ print $NF }' <<<"$1"; }
settings_of() { awk '{ $NF = ""; print }' <<<"$1"; }
for game in "${GAMES[@]}"; do
  [ -x "$(program_of "$game")" ] || { echo "measure: no program in $game" >&2; exit 1; }
done
OUT=${OUT:-$(mktemp -d)}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
IFS=, read -r -a SIZE_LIST <<<"${SIZES:-1,2,3}"
IFS=, read -r -a START_SIZE_LIST <<<"${SIZES:-1,3,full}"
IFS=, read -r -a HISTORY_LIST <<<"$HISTORIES"
# has_part NAME: whether the run measures part NAME.
has_part() { [[ ,$PARTS, == *",$1,"* ]]; }
for part in ${PARTS//,/ }; do
  case $part in
    play | start | rss) ;;
    *) echo "measure: no part $part" >&2; exit 2 ;;
  esac
done
IFS=, read -r -a LOAD_LIST <<<"$LOADS"
# Large enough for the window at 3倍 with its menu bar; full screen is measured on a common one.
SCREEN=2048x1800x24
FULL_SCREEN=1920x1080x24

# view_settings SIZE FOLDER: writes the game's settings file for view size SIZE into FOLDER (the
# game's XDG_CONFIG_HOME). New sizes (full screen, a free size) get a case of their own here.
view_settings() {
  mkdir -p "$2/poromuni"
  case $1 in
    1 | 2 | 3) printf '[General]\nViewScale=%s\n' "$1" >"$2/poromuni/poromuni.conf" ;;
    full) printf '[General]\nViewScale=1\nFullScreen=true\n' >"$2/poromuni/poromuni.conf" ;;
    *) echo "measure: no view size $1" >&2; return 1 ;;
  esac
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# cpu_percent SECONDS PID...: the CPU of each PID over the next SECONDS, as a percentage of one core.
cpu_percent() {
  local seconds=$1 pid
  shift
  local before=()
  for pid in "$@"; do before+=("$(cpu_ticks "$pid")"); done
  sleep "$seconds"
  local i=0
  for pid in "$@"; do
    awk -v d="$(($(cpu_ticks "$pid") - before[i]))" -v t="$(getconf CLK_TCK)" -v w="$seconds" \
      'BEGIN { printf "%.2f\n", 100 * d / t / w }'
    i=$((i + 1))
  done
}

# busy_loops CORES: two loops that never sleep, one on each of the two CORES; prints their ids.
busy_loops() {
  local core
  for core in ${1//,/ }; do
    taskset -c "$core" sh -c 'while :; do :; done' >/dev/null &
    echo $!
  done
}

# windows_of PID: how many windows PID shows.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds, for up to SECONDS.
wait_until() {
  local tries=$(($1 * 20))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# wait_for_window PID: the first visible window of PID, waiting up to 30 s (a start on two busy
# cores is slow).
wait_for_window() {
  wait_until 30 test "$(windows_of "$1")" -ge 1 || true
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1 || true
}

# launch_poromuni WORK SIZE SETTINGS: starts this game in WORK at SIZE with the environment
# SETTINGS, up to its title menu; sets pid, window and environment (what went to the game's
# environment besides its settings folder).
launch_poromuni() {
  local work=$1 word
  environment=()
  view_settings "$2" "$work/config"
  # Words conf:KEY=VALUE of the settings go to the settings file, the others to the environment.
  for word in $3; do
    case $word in
      conf:*) echo "${word#conf:}" >>"$work/config/poromuni/poromuni.conf" ;;
      *) environment+=("$word") ;;
    esac
  done
  env "${environment[@]}" XDG_CONFIG_HOME="$work/config" POROMUNI_DEADLINE_TRACE="$work/trace" \
    $PIN ./poromuni >"$work/game.log" 2>&1 &
  pid=$!
  window=$(wait_for_window "$pid")
  xdotool windowfocus "$window" 2>/dev/null || true
  # The folder is new, so the game first tells that there is no record file yet: answer it.
  if wait_until 30 test "$(windows_of "$pid")" -gt 1; then
    sleep 0.5
    local box
    box=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" | head -n1)
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key Return
    wait_until 10 test "$(windows_of "$pid")" -eq 1 || true
    sleep 0.5
    xdotool windowfocus "$window" 2>/dev/null || true
  fi
}

# start_poromuni WORK SIZE SETTINGS: the same and its first game.
start_poromuni() {
  launch_poromuni "$@"
  sleep 1
  xdotool key --delay 100 Down Return
  sleep 3
}

# menu_figures WORK SIZE SETTINGS: a copy of its own, in a folder of its own below WORK, for the
# figures of the menus; it is closed from its pause menu (and killed when that fails) before the
# copy whose game is measured starts.
menu_figures() {
  local work=$1/menus
  mkdir -p "$work"
  cp "$1/poromuni" "$work/poromuni"
  (
    cd "$work"
    launch_poromuni "$work" "$2" "$3"
    menus
    close_program close-pause "$window" "$pid" || kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  )
}

# replay_figures WORK SIZE SETTINGS: a copy of its own, in a folder of its own below WORK, on its
# title menu, is handed the shipped demo by a later copy started with the file (timed until that
# one has ended), and is closed while it plays the demo.
replay_figures() {
  local work=$1/replays start end status=0
  mkdir -p "$work"
  cp "$1/poromuni" "$work/poromuni"
  (
    cd "$work"
    launch_poromuni "$work" "$2" "$3"
    sleep 2
    start=$EPOCHREALTIME
    timeout 30 env "${environment[@]}" XDG_CONFIG_HOME="$work/config" $PIN ./poromuni \
      "$ROOT/assets/demo.poromuni-replay" >"$work/handing.log" 2>&1 || status=$?
    end=$EPOCHREALTIME
    if [ "$status" -eq 0 ]; then
      awk -v a="$start" -v b="$end" 'BEGIN { printf "handed-replay ms=%.2f\n", 1000 * (b - a) }' \
        >>"$result"
    else
      echo "handing a replay over failed with status $status" >>"$result"
    fi
    sleep 2
    close_program close-replay "$window" "$pid" || kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  )
}

# close_program NAME WINDOW PID: asks WINDOW to close as its close box does and writes how soon
# PID ended as figure NAME to the result; fails when PID did not end.
close_program() {
  local closed
  if closed=$("$PROBE" close "$2" "$3"); then
    echo "$1 ${closed#close }" >>"$result"
  else
    echo "$1 failed" >>"$result"
    return 1
  fi
}

# timed_later_copy RESULT LOG COMMAND...: runs a later copy of the game, which finds the running
# one, brings its window forward and ends. Writes how soon it ended to RESULT, or a trouble when it
# did not end by itself or ended with a failure; its output goes to LOG.
timed_later_copy() {
  local result=$1 log=$2 began ended status=0
  shift 2
  began=$EPOCHREALTIME
  timeout 30 "$@" >>"$log" 2>&1 || status=$?
  ended=$EPOCHREALTIME
  if [ "$status" -ne 0 ]; then
    echo "second start failed with status $status" >>"$result"
    return 0
  fi
  awk -v a="$began" -v b="$ended" 'BEGIN { printf "second-start ms=%.2f\n", 1000 * (b - a) }' \
    >>"$result"
}

# second_start WORK: starts the game again in WORK, as the first copy was started, while that one
# plays (the session's result).
second_start() {
  local work=$1
  # shellcheck disable=SC2086 # PIN is a command and its words, or nothing
  timed_later_copy "$result" "$work/second.log" env "${environment[@]}" \
    XDG_CONFIG_HOME="$work/config" POROMUNI_DEADLINE_TRACE="$work/trace-second" $PIN ./poromuni
}

# menus: the title menu left alone, once the logo has come in, and the pause menu of a game
# started from it, each for half the idle part. The game's CPU there goes to the figures (pid
# and result are the session's).
# Left does nothing in the title menu but end a demo that began meanwhile and put off the next.
menus() {
  local half=$((SECONDS_PER_PART / 2))
  sleep 2
  xdotool key Left
  sleep 6
  xdotool key Left
  sleep 1
  echo "cpu-title $(cpu_percent "$half" "$pid")" >>"$result"
  xdotool key Return
  sleep 5
  xdotool key Return
  sleep 2
  echo "cpu-pause $(cpu_percent "$half" "$pid")" >>"$result"
  if [ -n "${SHOT:-}" ]; then import -window root "$SHOT-$(basename "$result" .txt)-pause.png"; fi
}

# launch_kblocks WORK PIN [SETTING...]: starts KBlocks in WORK, pinned as PIN says, with the
# settings of the environment given (it needs a session bus of its own); sets bus, pid, window.
launch_kblocks() {
  local work=$1 pin=$2
  shift 2
  # shellcheck disable=SC2086 # PIN is a command and its words, or nothing
  env HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$@" \
    $pin dbus-run-session -- "$KBLOCKS" >"$work/game.log" 2>&1 &
  bus=$!
  pid=""
  for _ in $(seq 600); do
    pid=$(pgrep -P "$bus" -x kblocks || true)
    [ -n "$pid" ] && break
    sleep 0.05
  done
  window=$(wait_for_window "$pid")
}

# start_kblocks WORK: starts KBlocks and a single game; sets pid, window.
start_kblocks() {
  local work=$1 bus
  launch_kblocks "$work" "${PIN:-}"
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 2
  xdotool key ctrl+n
  sleep 3
}

# held_keys: the held keys of this game, timed by its trace.
held_keys() {
  "$PROBE" hold 800 Right
  "$PROBE" hold 800 Left
  "$PROBE" hold 1500 space Down
  sleep 0.3
  "$PROBE" hold 600 z Right
  "$PROBE" hold 600 z Left
  sleep 0.5
  "$PROBE" hold 700 Down
  sleep 1
}

# session KIND GAME SIZE CORES RESULT: one program on a display of its own (KIND poromuni or
# kblocks), pinned to CORES with two busy loops there unless CORES is empty; figures go to RESULT.
session() {
  local kind=$1 program settings size=$3 cores=$4 result=$5 work xvfb loops=() taps pid window
  local environment=()
  local screen=$SCREEN wm=""
  if [ "$size" = full ]; then screen=$FULL_SCREEN; fi
  program=$(program_of "$2")
  settings=$(settings_of "$2")
  : >"$result"
  work=$(mktemp -d)
  chmod 700 "$work"
  PIN=""
  if [ -n "$cores" ]; then
    PIN="taskset -c $cores"
    mapfile -t loops < <(busy_loops "$cores")
  fi
  if [ "$kind" = poromuni ]; then cp "$program" "$work/poromuni"; fi
  $PIN Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -n1 "$work/display")
  # Full screen is the window manager's to grant.
  if [ "$size" = full ]; then
    $PIN openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    sleep 1
  fi
  (
    trap 'kill "$pid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
    cd "$work"
    export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
    if [ "$kind" = poromuni ]; then
      menu_figures "$work" "$size" "$settings"
      replay_figures "$work" "$size" "$settings"
    fi
    "start_$kind" "$work" "$size" "$settings"
    read -r game server < <(cpu_percent "$SECONDS_PER_PART" "$pid" "$xvfb" | paste -sd' ')
    echo "cpu-idle $game" >>"$result"
    echo "server-idle $server" >>"$result"
    "$PROBE" taps "$SECONDS_PER_PART" 10 &
    taps=$!
    echo "cpu-keys $(cpu_percent "$SECONDS_PER_PART" "$pid")" >>"$result"
    wait "$taps"
    "$PROBE" latency "$window" 40 >>"$result" || echo "latency failed" >>"$result"
    if [ "$kind" = poromuni ]; then held_keys; fi
    kill -0 "$pid" 2>/dev/null || echo "the game ended early" >>"$result"
    if [ -n "${SHOT:-}" ]; then import -window root "$SHOT-$(basename "$result" .txt).png"; fi
    if [ "$kind" = poromuni ]; then
      "$PROBE" deadlines "$work/trace" >>"$result"
      second_start "$work"
    fi
    # KBlocks too ends on a close with a game in play, without a question: a yardstick.
    close_program close-game "$window" "$pid" || true
  )
  kill $wm "$xvfb" "${loops[@]}" 2>/dev/null || true
  wait $wm "$xvfb" "${loops[@]}" 2>/dev/null || true
  rm -rf "$work"
}

# The programs of a round, one a line: NAME KIND GAME SIZE, GAME an index into GAMES or KBlocks.
programs() {
  local n=0 size
  for n in "${!GAMES[@]}"; do
    for size in "${SIZE_LIST[@]}"; do echo "g$((n + 1))-$size poromuni $n $size"; done
  done
  if [ -n "$KBLOCKS" ]; then echo "kblocks kblocks - -"; fi
}

# Two cores per program for the busy load, from the machine's last cores down; when there are
# more programs than pairs of cores, the busy load runs them in turns of as many as there are.
PAIRS=$(($(nproc) / 2))
cores_for() {
  local last=$(($(nproc) - 1 - 2 * ($1 % PAIRS)))
  echo "$((last - 1)),$last"
}

mapfile -t PROGRAMS < <(programs)
has_part play || ROUNDS_OF_PLAY=0
for round in $(seq "${ROUNDS_OF_PLAY:-$ROUNDS}"); do
  for load in "${LOAD_LIST[@]}"; do
    echo "round $round, $load: ${#PROGRAMS[@]} programs" >&2
    i=0
    for line in "${PROGRAMS[@]}"; do
      read -r name kind game size <<<"$line"
      cores=""
      if [ "$load" = busy ]; then
        if [ "$i" -gt 0 ] && [ $((i % PAIRS)) -eq 0 ]; then wait; fi
        cores=$(cores_for "$i")
      fi
      if [ "$kind" = kblocks ]; then game=$KBLOCKS; else game=${GAMES[$game]}; fi
      session "$kind" "$game" "$size" "$cores" "$OUT/$load-$name-$round.txt" &
      i=$((i + 1))
    done
    wait
  done
done

# --- The start and the memory: one program at a time -------------------------------------------

PLAIN=$ROOT/build/tools/plain_window
MAKE_HISTORY=$ROOT/build/tools/make_history

# own_display WORK SIZE: a new X server for one start, black behind every window (and openbox for
# full screen); sets display_pids.
own_display() {
  local screen=$SCREEN
  [ "$2" = full ] && screen=$FULL_SCREEN
  Xvfb -displayfd 3 -screen 0 "$screen" -br -nolisten tcp 3>"$1/display" 2>/dev/null &
  display_pids=($!)
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -n1 "$1/display")
  if [ "$2" = full ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    display_pids+=($!)
    sleep 1
  fi
}

# history_folder GAMES N: the folder of a player with GAMES kept games in which game N starts,
# made the first time.
history_folder() {
  local folder=$OUT/folders/h$1
  if [ ! -d "$folder" ]; then
    "$MAKE_HISTORY" "$folder" "$1" >&2 || { echo "measure: no history of $1 games" >&2; exit 1; }
  fi
  [ -x "$folder/poromuni-g$2" ] || cp "$(program_of "${GAMES[$(($2 - 1))]}")" "$folder/poromuni-g$2"
  echo "$folder"
}

# rss_of PID: its resident memory in KiB.
rss_of() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# first_frame RESULT COMMAND...: starts COMMAND under xprobe and writes its first frame to RESULT;
# sets pid and window (empty when it showed none).
first_frame() {
  local result=$1 line
  shift
  line=$("$PROBE" firstframe "$@" 2>>"$work/game.log") || true
  echo "$line" >>"$result"
  pid=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' <<<"$line")
  window=$(sed -n 's/.*window=\(0x[0-9a-f]*\).*/\1/p' <<<"$line")
}

# end_program: closes the window as its close box does, and kills the program when that fails.
end_program() {
  [ -n "$pid" ] || return 0
  if [ -z "$window" ] || ! "$PROBE" close "$window" "$pid" >/dev/null 2>&1; then
    kill "$pid" 2>/dev/null || true
    wait_until 10 test ! -e "/proc/$pid" || kill -9 "$pid" 2>/dev/null || true
  fi
}

# later_copy RESULT COMMAND...: half a second after the first frame, the game started again as
# it was: how soon it found the running copy and ended.
later_copy() {
  sleep 0.5
  timed_later_copy "$1" "$work/second.log" "${@:2}"
}

# game_start KIND N SIZE GAMES RESULT: one start of game N (KIND start) or also its memory on the
# title and in a game (KIND rss), at SIZE with GAMES kept games.
game_start() {
  local kind=$1 n=$2 size=$3 games=$4 result=$5 work folder word environment=() pid window
  work=$(mktemp -d)
  chmod 700 "$work"
  : >"$result"
  folder=$(history_folder "$games" "$n")
  view_settings "$size" "$work/config"
  for word in $(settings_of "${GAMES[$((n - 1))]}"); do
    case $word in
      conf:*) echo "${word#conf:}" >>"$work/config/poromuni/poromuni.conf" ;;
      *) environment+=("$word") ;;
    esac
  done
  own_display "$work" "$size"
  local launch=(env "${environment[@]}" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
    QT_QPA_PLATFORM=xcb "$folder/poromuni-g$n")
  first_frame "$result" "${launch[@]}"
  if [ "$kind" = start ] && [ -n "$window" ]; then later_copy "$result" "${launch[@]}"; fi
  if [ "$kind" = rss ] && [ -n "$window" ]; then
    sleep 2
    echo "rss-title kib=$(rss_of "$pid")" >>"$result"
    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key --delay 100 Down Return
    sleep 3
    echo "rss-game kib=$(rss_of "$pid")" >>"$result"
  fi
  end_program
  kill "${display_pids[@]}" 2>/dev/null || true
  wait "${display_pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}

# plain_start SIZE RESULT: one start of the plain window at SIZE.
plain_start() {
  local work pid window
  work=$(mktemp -d)
  own_display "$work" "$1"
  first_frame "$2" env XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb "$PLAIN" "$1"
  end_program
  kill "${display_pids[@]}" 2>/dev/null || true
  wait "${display_pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}

# kblocks_memory RESULT: KBlocks' memory on its title and in a game, as game_start reads the game's.
kblocks_memory() {
  local work pid window bus
  work=$(mktemp -d)
  chmod 700 "$work"
  own_display "$work" 1
  launch_kblocks "$work" "" XDG_RUNTIME_DIR="$work"
  sleep 2
  echo "rss-title kib=$(rss_of "$pid")" >>"$1"
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key ctrl+n
  sleep 3
  echo "rss-game kib=$(rss_of "$pid")" >>"$1"
  end_program
  wait "$bus" 2>/dev/null || true
  kill "${display_pids[@]}" 2>/dev/null || true
  wait "${display_pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}

if has_part start || has_part rss; then
  for tool in "$PLAIN" "$MAKE_HISTORY"; do
    [ -x "$tool" ] || { echo "measure: build $tool first" >&2; exit 1; }
  done
fi
for round in $(seq "$ROUNDS"); do
  if has_part start; then
    echo "round $round: starts" >&2
    for size in "${START_SIZE_LIST[@]}"; do
      for games in "${HISTORY_LIST[@]}"; do
        for n in $(seq ${#GAMES[@]}); do
          game_start start "$n" "$size" "$games" "$OUT/start-g$n-$size-h$games-$round.txt"
        done
      done
      plain_start "$size" "$OUT/start-plain-$size-$round.txt"
    done
  fi
  if has_part rss; then
    echo "round $round: memory" >&2
    for size in "${SIZE_LIST[@]}"; do
      for n in $(seq ${#GAMES[@]}); do
        game_start rss "$n" "$size" "${HISTORY_LIST[0]}" "$OUT/rss-g$n-$size-$round.txt"
      done
    done
    if [ -n "$KBLOCKS" ]; then kblocks_memory "$OUT/rss-kblocks-$round.txt"; fi
  fi
done

# figures FILE...: "figure value" lines for the table from the figures of one program's rounds.
figures() {
  awk '
    $1 == "cpu-idle" { print "idle-cpu-% " $2 }
    $1 == "cpu-keys" { print "keys-10/s-cpu-% " $2 }
    $1 == "server-idle" { print "idle-X-server-cpu-% " $2 }
    $1 == "cpu-pause" { print "pause-menu-cpu-% " $2 }
    $1 == "cpu-title" { print "title-menu-cpu-% " $2 }
    $1 == "close-game" || $1 == "close-pause" || $1 == "close-replay" || $1 == "second-start" ||
    $1 == "handed-replay" {
      if (split($2, kv, "=") == 2) print $1 "-ms " kv[2] }
    $1 == "latency" || $1 == "steps" || $1 == "push-period" {
      for (i = 2; i <= NF; ++i) if (split($i, kv, "=") == 2 && kv[1] != "n") print $1 "-" kv[1] "-ms " kv[2] }
    $1 == "first-frame" {
      for (i = 2; i <= NF; ++i) if (split($i, kv, "=") == 2) {
        if (kv[1] == "mapped") print "window-mapped-ms " kv[2]
        if (kv[1] == "drawn") print "first-frame-ms " kv[2] } }
    $1 == "rss-title" || $1 == "rss-game" {
      if (split($2, kv, "=") == 2) printf "%s-MiB %.1f\n", $1, kv[2] / 1024 }
    /ended early|failed/ { print "troubles " 1 }' "$@"
}

# summary FILE...: "figure median (low–high)" over the rounds.
summary() {
  figures "$@" | awk '
    { v[$1, ++c[$1]] = $2 + 0 }
    END { for (name in c) { m = c[name]; for (i = 1; i <= m; ++i) a[i] = v[name, i]
            for (i = 2; i <= m; ++i) for (j = i; j > 1 && a[j-1] > a[j]; --j) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
            printf "%s %.2f (%.2f–%.2f)\n", name, a[int((m + 1) / 2)], a[1], a[m] } }'
}

ORDER="idle-cpu-% keys-10/s-cpu-% pause-menu-cpu-% title-menu-cpu-% idle-X-server-cpu-% latency-median-ms latency-p95-ms latency-look-ms
  steps-p95-ms steps-worst-ms push-period-median-ms close-game-ms close-pause-ms close-replay-ms
  second-start-ms handed-replay-ms
  troubles"
print_table() {
  local load name n game size other=""
  for load in "${LOAD_LIST[@]}"; do
    [ -n "$KBLOCKS" ] && other=$(summary "$OUT/$load-kblocks-"*.txt)
    n=0
    for game in "${GAMES[@]}"; do
      n=$((n + 1))
      local label=""
      [ ${#GAMES[@]} -gt 1 ] && label=", game $n"
      for size in "${SIZE_LIST[@]}"; do
        local mine
        mine=$(summary "$OUT/$load-g$n-$size-"*.txt)
        for figure in $ORDER; do
          local a b
          a=$(awk -v f="$figure" '$1 == f { $1 = ""; print substr($0, 2) }' <<<"$mine")
          b=$(awk -v f="$figure" '$1 == f { $1 = ""; print substr($0, 2) }' <<<"$other")
          [ -z "$a$b" ] && continue
          local shown=$size×
          [ "$size" = full ] && shown="full screen"
          printf "| %s, %s, %s%s | %s | %s |\n" "$figure" "$shown" "$load" "$label" "${a:--}" "${b:--}"
        done
      done
    done
  done
}

echo
echo "$ROUNDS rounds on $(nproc) CPUs ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), $(date -u '+%F %H:%M UTC')"
n=0
for game in "${GAMES[@]}"; do
  n=$((n + 1))
  program=$(program_of "$game")
  echo "game $n: $game ($(cd "$(dirname "$program")" && git rev-parse --short HEAD 2>/dev/null || echo '?'))"
done
# cell FIGURE SUMMARY: the figure's median and range in a summary, or -.
cell() {
  local found
  found=$(awk -v f="$1" '$1 == f { $1 = ""; print substr($0, 2) }' <<<"$2")
  echo "${found:--}"
}

# shown_size SIZE: how the tables name a view size.
shown_size() { if [ "$1" = full ]; then echo "full screen"; else echo "$1×"; fi; }

# games_header LAST: the head of a table with a column for each game and LAST.
games_header() {
  local line="| figure, view size" rule="| ---" n
  [ "$1" = "plain window" ] && line="$line, kept games"
  line="$line |"
  for n in $(seq ${#GAMES[@]}); do line="$line game $n median (range) |"; rule="$rule | ---"; done
  echo "$line $1 median (range) |"
  echo "$rule | --- |"
}

# print_start_table: the starts, beside the plain window's at the same size.
print_start_table() {
  local size games n figure line plain
  games_header "plain window"
  for size in "${START_SIZE_LIST[@]}"; do
    plain=$(summary "$OUT/start-plain-$size-"*.txt)
    for games in "${HISTORY_LIST[@]}"; do
      for figure in first-frame-ms window-mapped-ms second-start-ms troubles; do
        line="| $figure, $(shown_size "$size"), $games |"
        local any=""
        for n in $(seq ${#GAMES[@]}); do
          local mine
          mine=$(cell "$figure" "$(summary "$OUT/start-g$n-$size-h$games-"*.txt)")
          [ "$mine" != - ] && any=1
          line="$line $mine |"
        done
        [ -z "$any" ] && [ "$figure" = troubles ] && continue
        echo "$line $(cell "$figure" "$plain") |"
      done
    done
  done
}

# print_rss_table: the memory on the title and in a game, beside KBlocks'.
print_rss_table() {
  local size n figure line other=""
  games_header KBlocks
  [ -n "$KBLOCKS" ] && other=$(summary "$OUT/rss-kblocks-"*.txt)
  for size in "${SIZE_LIST[@]}"; do
    for figure in rss-title-MiB rss-game-MiB; do
      line="| $figure, $(shown_size "$size") |"
      for n in $(seq ${#GAMES[@]}); do
        line="$line $(cell "$figure" "$(summary "$OUT/rss-g$n-$size-"*.txt)") |"
      done
      echo "$line $(cell "$figure" "$other") |"
    done
  done
}

if has_part play; then
  echo
  echo "| figure, view size, load | this game median (range) | KBlocks median (range) |"
  echo "| --- | --- | --- |"
  print_table
fi
if has_part start; then
  echo
  print_start_table
fi
if has_part rss; then
  echo
  print_rss_table
fi
echo "(per-round figures in $OUT)"
