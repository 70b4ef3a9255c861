#!/usr/bin/env bash
# Builds the picture generator and redraws the game's pictures into assets/:
# blocks.png, logo.png and gameover.png, each also at twice and three times the size
# (blocks@2x.png, blocks@3x.png, ...), and icon.png. Needs no display.
# Usage: tools/make_assets.sh [BUILD_DIR]   (default: build)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
fi
cmake --build "$BUILD" --target make_assets
QT_QPA_PLATFORM=offscreen "$BUILD/tools/make_assets" "$ROOT/assets"
