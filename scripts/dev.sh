#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, run and test in one place, for a fresh Debian 12 machine (run as root) or a
# developer's. Usage: scripts/dev.sh run | test | build | deps | package | check | sanitize
set -euo pipefail
cd "$(dirname "$0")/.."
# Parallel jobs for builds, checks and tests; all the cores unless JOBS says otherwise.
JOBS="${JOBS:-$(nproc)}"

# Build needs and the real peers the tests drive (trash-cli, gio, GTK, an X server, a tray host,
# a window manager, a Wayland compositor, the launcher validator, and real desktops: GNOME Shell,
# sway with waybar).
PACKAGES=(
  cmake g++ make pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools gettext po4a libgl-dev libcanberra-dev libcanberra0 zlib1g-dev libxcb1-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  clang-format clang-tidy cppcheck
  xvfb xauth x11-utils xdotool trayer imagemagick dbus dbus-x11 openbox wmctrl
  trash-cli libglib2.0-bin python3 python3-gi gir1.2-gtk-3.0
  qt6-qpa-plugins fonts-dejavu-core
  qt6-translations-l10n fonts-wqy-microhei
  xdg-utils gvfs
  fonts-urw-base35
  desktop-file-utils appstream groff-base
  qt6-wayland weston openbox
  e2fsprogs at-spi2-core python3-pyatspi
  gnome-shell libgl1-mesa-dri sway waybar grim procps gnome-shell-extension-appindicator
  xfce4-panel xfconf lxqt-panel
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
  cmake --build build -j"$JOBS"
}

# The static checks over the configured build in build/: formatting, clang-tidy (.clang-tidy)
# and cppcheck (.cppcheck-suppressions lists the findings judged wrong, each with its reason).
# Each fails on any finding; all three run so one look shows them all. The compiler's own
# warnings are the build's job (gcc, -Werror), so clang-tidy leaves them out (-w).
check() {
  local failed=0
  cmake --build build --target format-check || failed=1
  run-clang-tidy -quiet -p build -extra-arg=-w -j"$JOBS" "$PWD/src/.*\.cpp\$" >build/clang-tidy.log 2>&1 || {
    sed "s/\x1b\[[0-9;]*m//g" build/clang-tidy.log | grep -E "(warning|error):" | sort -u >&2
    echo "clang-tidy found the above (all of it in build/clang-tidy.log)" >&2
    failed=1
  }
  cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ -Isrc \
    --library=qt --inline-suppr --suppressions-list=.cppcheck-suppressions --quiet \
    -j"$JOBS" --error-exitcode=1 src/ || failed=1
  return "$failed"
}

# The unit tests (the end-to-end scripts left out) under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the engine's tests under ThreadSanitizer, each in a build
# folder of its own. -O1 with line tables only keeps the builds short; any finding fails its test.
sanitize() {
  local flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DBRIMVALE_BENCH=OFF
    -DBRIMVALE_WERROR=ON)
  cmake -S . -B build-asan "${flags[@]}" -DBRIMVALE_SANITIZE=address,undefined >/dev/null
  cmake --build build-asan -j"$JOBS"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$JOBS" -LE e2e)
  cmake -S . -B build-tsan "${flags[@]}" -DBRIMVALE_SANITIZE=thread >/dev/null
  cmake --build build-tsan -j"$JOBS" --target trash_engine_test trash_discovery_test
  (cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --output-on-failure -j"$JOBS" -R '^(trash_engine_test|trash_discovery_test)[.]')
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
  export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$JOBS}"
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
    # A check's findings fail the run at the end, after the tests have had their say.
    checked=0
    check || checked=1
    (cd build && ctest --output-on-failure -j"$JOBS")
    sanitize
    [ "$checked" -eq 0 ] || { echo "scripts/dev.sh check found the faults shown above" >&2; exit 1; }
    ;;
  check) check ;;
  sanitize) deps; sanitize ;;
  package) package ;;
  *) echo "usage: $0 run|test|build|deps|package|check|sanitize" >&2; exit 2 ;;
esac
