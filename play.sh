#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
configure_and_build "$ROOT/build" --preset plain

# The game keeps its records beside the program, so it runs from a folder that a rebuild or
# `rm -rf build` leaves alone. Records that an older build folder held move there once.
PLAY_DIR="$ROOT/.play"
RECORDS="ぽろむにの得点の記録.sav"
mkdir -p "$PLAY_DIR"
if [ -f "$ROOT/build/$RECORDS" ] && [ ! -e "$PLAY_DIR/$RECORDS" ]; then
  mv "$ROOT/build/$RECORDS" "$PLAY_DIR/$RECORDS"
fi
# A new name then a rename, so that a copy still running keeps its program file.
cp "$ROOT/build/poromuni" "$PLAY_DIR/poromuni.new"
mv -f "$PLAY_DIR/poromuni.new" "$PLAY_DIR/poromuni"
exec "$PLAY_DIR/poromuni" "$@"
