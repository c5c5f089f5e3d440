#!/usr/bin/env bash
# Set-up, build, run and test in one place, for a fresh Debian 12 machine (run as root) or a
# developer's. Usage: scripts/dev.sh run | test | build | deps | package
set -euo pipefail
cd "$(dirname "$0")/.."

# Build needs and the real peers the tests drive (trash-cli, gio, GTK, an X server, a tray host,
# a window manager, a Wayland compositor, the launcher validator).
PACKAGES=(
  cmake g++ make pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools libgl-dev libcanberra-dev libcanberra0 zlib1g-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth x11-utils xdotool trayer imagemagick dbus dbus-x11 openbox wmctrl
  trash-cli libglib2.0-bin python3 python3-gi gir1.2-gtk-3.0
  qt6-qpa-plugins fonts-dejavu-core
  xdg-utils gvfs
  fonts-urw-base35
  desktop-file-utils appstream groff-base
  qt6-wayland weston openbox
  xfce4-panel xfconf lxqt-panel at-spi2-core python3-pyatspi
  gnome-shell sway waybar grim gnome-shell-extension-appindicator
)

# Installs those of the packages named that are missing (as root), upgrading nothing.
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root, or install them first)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

deps() { install_missing "${PACKAGES[@]}"; }

# Warnings are errors only where the test command builds (CI's compiler is the one pinned here);
# a plain build leaves them warnings, so a newer compiler never stops it.
build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_WERROR="${1:-OFF}" >/dev/null
  cmake --build build -j"$(nproc)"
}

# The Debian package, built the way Debian builds its own (tests included unless
# DEB_BUILD_OPTIONS has nocheck). dpkg-buildpackage writes next to the source folder; the
# results are moved to dist/.
package() {
  install_missing dpkg-dev build-essential
  if ! dpkg-checkbuilddeps 2>/dev/null; then
    [ "$(id -u)" -eq 0 ] || { dpkg-checkbuilddeps; echo "(install them as root)" >&2; exit 1; }
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get build-dep -y -qq ./
  fi
  export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
  dpkg-buildpackage -us -uc -b
  local source version arch
  source=$(dpkg-parsechangelog -S Source)
  version=$(dpkg-parsechangelog -S Version)
  arch=$(dpkg-architecture -qDEB_HOST_ARCH)
  mkdir -p dist
  # The .changes names the other files, so they move together.
  mv -f ../"${source}_${version}_${arch}".{changes,buildinfo} dist/
  mv -f ../"${source}_${version}_${arch}.deb" dist/
  local dbgsym=../"${source}-dbgsym_${version}_${arch}.deb"
  if [ -e "$dbgsym" ]; then mv -f "$dbgsym" dist/; fi
  ls -l dist/
}

case "${1:-}" in
  deps) deps ;;
  build) deps; build ;;
  run)
    deps; build
    # With no desktop at all, give the program an X server of its own so it can start.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      export QT_QPA_PLATFORM=offscreen
      echo "No desktop found: running offscreen (the program stays hidden; stop it with Ctrl+C)."
    fi
    exec ./build/brimvale
    ;;
  test)
    deps; build ON
    cd build && ctest --output-on-failure -j"$(nproc)"
    ;;
  package) package ;;
  *) echo "usage: $0 run|test|build|deps|package" >&2; exit 2 ;;
esac
