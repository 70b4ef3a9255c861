#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen

# The two builds are the presets of CMakePresets.json.
configure_and_build "$ROOT/build" --preset plain
configure_and_build "$ROOT/build-asan" --preset sanitize

status=0
echo "== Tests (plain build)"
ctest --test-dir "$ROOT/build" -j"$(nproc)" --output-on-failure || status=1
echo "== Tests (sanitizer build)"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$ROOT/build-asan" -j"$(nproc)" --output-on-failure || status=1
exit $status
