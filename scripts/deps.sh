#!/usr/bin/env bash
# Installs the Debian packages the build, the viewer and the tests need, where any is missing.
# Usage: scripts/deps.sh [extra packages...]
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev libgl-dev libxcb1-dev libxcb-randr0-dev libwayland-dev libwayland-bin wayland-protocols
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xdotool openbox xfwm4 x11-utils x11-xserver-utils libxfixes-dev wmctrl poppler-utils
  libreoffice-writer
  mutter kwin-x11 kwin-style-breeze sway i3-wm xwayland qt6-wayland weston wtype
  dbus at-spi2-core python3-pyatspi python3-gi orca
  xdg-utils desktop-file-utils appstream lintian dpkg-dev
  locales
  g++-mingw-w64-x86-64-posix ninja-build wine64 wine
  wixl msitools zip unzip
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Not root and no sudo: install ${missing[*]} by hand." >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
