#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

# The two builds and their tests are the presets of CMakePresets.json; the sanitizer preset
# sets the sanitizers' options for its tests.
configure_and_build "$ROOT/build" --preset plain
configure_and_build "$ROOT/build-asan" --preset sanitize

cd "$ROOT"
status=0
echo "== Tests (plain build)"
ctest --preset plain -j"$(nproc)" || status=1
echo "== Tests (sanitizer build)"
# LeakSanitizer is on; the preset points it at tests/lsan.supp, which names the few library
# allocations it cannot follow.
ctest --preset sanitize -j"$(nproc)" || status=1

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
exit $status
