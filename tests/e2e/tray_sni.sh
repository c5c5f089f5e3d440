#!/usr/bin/env bash
# The tray icon on a StatusNotifierItem panel: under a private X server and session bus, with
# a stand-in watcher, the item registers, Activate arrives as the double-click and the panel
# gets the menu over dbusmenu; also when the panel starts after the icon was made.
# Usage: bash tray_sni.sh <brimvale> <tests build dir>
set -euo pipefail
build=$2
test_bin="$build/tray_icon_test"
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$test_bin" ] || { echo "missing $test_bin (build the tray_icon_test target)" >&2; exit 1; }

work=$(mktemp -d /tmp/brimvale-sni.XXXXXX)
xvfb_pid= bus_pid=
cleanup() {
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WAYLAND_DISPLAY

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb BRIMVALE_SNI_WATCHER="$here/sni_watcher.py"

# Qt settles on a tray protocol once per process, so each case gets a process of its own.
status=0
for case in PanelFirstItemRegistersAndActivates PanelLaterGetsTheIcon PanelRestartOrGoneKeepsTheIcon; do
  out="$work/$case.log"
  if ! (cd "$work" && "$test_bin" --gtest_filter="TraySni.$case") >"$out" 2>&1; then
    status=1
  elif grep -q '\[  SKIPPED \]' "$out" || ! grep -q '\[  PASSED  \] 1 test' "$out"; then
    echo "TraySni.$case did not run" >&2
    status=1
  fi
  cat "$out"
done
exit $status
