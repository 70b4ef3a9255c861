#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; ends by telling where the time
# went.
set -euo pipefail

# Each step's name and wall time, told at the end.
STEP_NAMES=()
STEP_TIMES=()
step_started=$EPOCHREALTIME
end_step() {
  STEP_NAMES+=("$1")
  STEP_TIMES+=("$(awk -v a="$step_started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')")
  step_started=$EPOCHREALTIME
}
tell_times() {
  local total=0 i
  echo "== Where the time went"
  for i in "${!STEP_NAMES[@]}"; do
    printf '%-36s %5d s\n' "${STEP_NAMES[$i]}" "${STEP_TIMES[$i]}"
    total=$((total + STEP_TIMES[i]))
  done
  printf '%-36s %5d s\n' "all" "$total"
}

source "$(dirname "$0")/tools/setup.sh"
end_step "setup (packages)"

# The two builds and their tests are the presets of CMakePresets.json; the sanitizer preset
# sets the sanitizers' options for its tests.
configure_and_build "$ROOT/build" --preset plain
end_step "build (plain)"
configure_and_build "$ROOT/build-asan" --preset sanitize
end_step "build (sanitizer)"

cd "$ROOT"
status=0
echo "== Tests (plain build)"
ctest --preset plain -j"$(nproc)" || status=1
end_step "tests (plain build)"
echo "== Tests (sanitizer build)"
# LeakSanitizer is on; the preset points it at tests/lsan.supp, which names the few library
# allocations it cannot follow.
ctest --preset sanitize -j"$(nproc)" || status=1
end_step "tests (sanitizer build)"

# The Debian package the plain build makes, as Debian's checker sees it.
echo "== lintian (the Debian package of the plain build)"
package_dir="$ROOT/build/package"
rm -rf "$package_dir"
if cpack -G DEB -B "$package_dir" --config "$ROOT/build/CPackConfig.cmake" >/dev/null; then
  tags=$(lintian --display-info "$package_dir"/*.deb 2>&1 | grep -v '^running with root privileges' || true)
  if [ -n "$tags" ]; then
    echo "$tags"
    status=1
  else
    echo "lintian: no errors, warnings or notes"
  fi
else
  echo "cpack could not make the package"
  status=1
fi
end_step "package and lintian"
tell_times
exit $status
