#!/usr/bin/env bash
# A picture of the About box as an X server draws it, saved as about_box.png in the tests'
# build folder for a look by eye. Usage: bash about_screenshot.sh <brimvale> <tests build dir>
set -euo pipefail
build=$2
test_bin="$build/about_box_test"
[ -x "$test_bin" ] || { echo "missing $test_bin (build the about_box_test target)" >&2; exit 1; }
out="$build/about_box.png"

work=$(mktemp -d /tmp/brimvale-shot.XXXXXX)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS=disabled:
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WAYLAND_DISPLAY

# 96 dots per inch, the size the box is drawn for.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb

rm -f "$out"
(cd "$work" && BRIMVALE_ABOUT_SCREENSHOT="$out" "$test_bin" --gtest_filter='AboutBoxPicture.*:AboutBoxTest.LayoutAndTextsAsDrawn')
size=$(identify -format '%wx%h' "$out")
echo "About box: $out ($size)"
[ "$size" = "281x189" ]
