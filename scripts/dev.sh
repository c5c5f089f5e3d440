#!/usr/bin/env bash
# Set-up, build, run and test in one place, for a fresh Debian 12 machine (run as root) or a
# developer's. Usage: scripts/dev.sh run | test | build | deps
set -euo pipefail
cd "$(dirname "$0")/.."

# Build needs and the real peers the tests drive (trash-cli, gio, GTK, an X server, a tray host).
PACKAGES=(
  cmake g++ make pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools libgl-dev libcanberra-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth x11-utils xdotool trayer imagemagick dbus dbus-x11 openbox wmctrl
  trash-cli libglib2.0-bin python3 python3-gi gir1.2-gtk-3.0
  qt6-qpa-plugins fonts-dejavu-core
  xdg-utils gvfs
  fonts-urw-base35
)

deps() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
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

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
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
    deps; build
    cd build && ctest --output-on-failure -j"$(nproc)"
    ;;
  *) echo "usage: $0 run|test|build|deps" >&2; exit 2 ;;
esac
