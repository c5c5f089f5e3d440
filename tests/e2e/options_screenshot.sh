#!/usr/bin/env bash
# Shows the options window on a private X server and saves options_window.png into the build
# folder, then checks the picture's size (the 226 x 242 client area) and that it is not blank.
# Usage: options_screenshot.sh <path-to-brimvale> <build-dir>
set -u
build=$(readlink -f "${2:?build dir}")
shot_program="$build/options_screenshot_test"
out="$build/options_window.png"
work=$(mktemp -d /tmp/brimvale-e2e-shot.XXXXXX)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb identify; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
[ -x "$shot_program" ] || { echo "FAIL: $shot_program not built"; exit 1; }

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS=disabled:
unset WAYLAND_DISPLAY SESSION_MANAGER XDG_CONFIG_HOME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb

rm -f "$out"
BRIMVALE_SCREENSHOT="$out" "$shot_program" --gtest_brief=1 || { echo "FAIL: screenshot program"; exit 1; }
[ -s "$out" ] || { echo "FAIL: no picture"; exit 1; }

size=$(identify -format '%wx%h' "$out")
colours=$(identify -format '%k' "$out")
echo "picture: $out ${size}, ${colours} colours"
failures=0
# The client area is 226 x 242; a menu bar, when the window has one, adds to the height only.
width=${size%x*}
height=${size#*x}
[ "$width" = 226 ] || { echo "FAIL: width $width, expected 226"; failures=$((failures + 1)); }
[ "$height" -ge 242 ] || { echo "FAIL: height $height, expected at least 242"; failures=$((failures + 1)); }
[ "$colours" -gt 8 ] || { echo "FAIL: picture looks blank"; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "ok: options window picture saved"
exit "$failures"
