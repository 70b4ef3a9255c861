#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, then configures and builds
# one build tree. Sourced by play.sh and test.sh; quiet and quick when nothing is missing.
set -euo pipefail

REQUIRED_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev
  libbenchmark-dev fonts-horai-umefont fonts-ipafont-gothic
  # The window build's X connection and its shared memory, and the measuring probe's keyboard
  # and screen reading.
  libxcb1-dev libxcb-shm0-dev libx11-dev libxtst-dev libxext-dev
  # The kept games' packing and the history database.
  zlib1g-dev libsqlite3-dev
  # Installing and packaging: the desktop's validators, the Debian package tools, and setpriv
  # for the tests that play as another user.
  desktop-file-utils appstream dpkg-dev fakeroot file util-linux lintian man-db
  # The sounds and the game controllers.
  libsdl2-dev
  # The game's texts in the player's language: the toolkit's translation tools (lupdate,
  # lrelease and their CMake functions), and its own texts (message boxes' buttons, the file
  # dialog) in Japanese.
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n)
# The tests that play the real program on a private X desktop: the X server, a window manager,
# the server's repeat and layout settings, and XTest to press keys.
REQUIRED_PACKAGES+=(xvfb openbox x11-xserver-utils x11-xkb-utils xkb-data libx11-dev libxtst-dev)
# The game on a Wayland desktop: the toolkit's Wayland plugin, and weston, which the tests run
# on its X11 backend inside Xvfb.
REQUIRED_PACKAGES+=(qt6-wayland weston)

missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing:" $missing
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir" -- -j"$(nproc)" | grep -v '^\[' || true
  test "${PIPESTATUS[0]}" -eq 0
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
install_packages "${REQUIRED_PACKAGES[@]}"
