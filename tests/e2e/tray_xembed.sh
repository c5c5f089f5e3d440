#!/usr/bin/env bash
# The tray icon in a real XEmbed tray (trayer) under a private X server, clicked with xdotool:
# a double-click and a right-button press reach the owner, a single click does not.
# Usage: bash tray_xembed.sh <brimvale> <tests build dir>
set -euo pipefail
test_bin="$2/tray_icon_test"
[ -x "$test_bin" ] || { echo "missing $test_bin (build the tray_icon_test target)" >&2; exit 1; }

work=$(mktemp -d /tmp/brimvale-xembed.XXXXXX)
xvfb_pid= tray_pid=
cleanup() {
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS=disabled:
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WAYLAND_DISPLAY

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
  --expand true --transparent false >"$work/trayer.log" 2>&1 &
tray_pid=$!

export QT_QPA_PLATFORM=xcb BRIMVALE_XEMBED_TRAY=1
out="$work/test.log"
status=0
(cd "$work" && "$test_bin" --gtest_filter='TrayXEmbed.*') >"$out" 2>&1 || status=1
cat "$out"
if grep -q '\[  SKIPPED \]' "$out" || ! grep -q '\[  PASSED  \] 1 test' "$out"; then
  echo "TrayXEmbed did not run through" >&2
  status=1
fi
exit $status
