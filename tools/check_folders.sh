#!/bin/bash
# The folders of the game stand on floors, and a file includes only from its own floor or the
# floors below it:
#   5  sdl, shell           the sounds and pads; the Qt window and the X keyboard
#   4  frontend             the title, the restarts, the command line, the window's requests
#   3  game, history        the screens and the loop of one game; the history of games
#   2  host, presentation,  the desktop's places; the window model and its painters;
#      replay               kept games and the seam
#   1  records, platform    the ranking and the record file; the machine and the key rules
#   0  playfield            the field and its rules
# main.cpp stands above them all. No two source files share a file name, and the plain folders
# include no Qt header. Prints each fault and fails when there is one.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

declare -A floor=(
  [playfield]=0
  [records]=1 [platform]=1
  [host]=2 [presentation]=2 [replay]=2
  [game]=3 [history]=3
  [frontend]=4
  [sdl]=5 [shell]=5
)
plain=(playfield records platform host replay history)
others=(tests tools bench fuzz)
faults=0

fault() {
  echo "$1"
  faults=$((faults + 1))
}

included_by() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

for room in "${!floor[@]}"; do
  for file in "$room"/*.h "$room"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r header; do
      under=${header%%/*}
      if [ "$under" = "$header" ] || [ -z "${floor[$under]+set}" ]; then
        fault "$file includes \"$header\", which is in no folder of the game"
      elif ((floor[$under] > floor[$room])); then
        fault "$file (floor ${floor[$room]}) includes \"$header\" from floor ${floor[$under]}"
      fi
    done < <(included_by "$file")
  done
done

for room in "${plain[@]}"; do
  while IFS= read -r file; do
    fault "$file includes a Qt header in a folder that links no Qt"
  done < <(grep -lE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|qt)' "$room"/*.h "$room"/*.cpp 2>/dev/null)
done

shared_names=$(
  for folder in "${!floor[@]}" "${others[@]}"; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
      [ -e "$file" ] && basename "$file"
    done
  done | sort | uniq -d
)
for name in $shared_names; do
  fault "more than one source file is named $name"
done

((faults == 0))
