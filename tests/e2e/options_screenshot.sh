#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shows the options window on a private X server and saves options_window.png into the build
# folder, then checks the picture's size (the 226 x 242 client area) and that it is not blank.
# Usage: options_screenshot.sh <path-to-brimvale> <build-dir>
set -u
build=$(readlink -f "${2:?build dir}")
shot_program="$build/options_screenshot_test"
out="$build/options_window.png"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb identify
e2e_built "$shot_program" options_screenshot_test
e2e_home options-shot
e2e_no_bus
e2e_xvfb

rm -f "$out"
BRIMVALE_SCREENSHOT="$out" "$shot_program" --gtest_brief=1 || { echo "FAIL: screenshot program"; exit 1; }
[ -s "$out" ] || { echo "FAIL: no picture"; exit 1; }

size=$(identify -format '%wx%h' "$out")
colours=$(identify -format '%k' "$out")
echo "picture: $out ${size}, ${colours} colours"
e2e_failures=0
# The client area is 226 x 242; a menu bar, when the window has one, adds to the height only.
width=${size%x*}
height=${size#*x}
[ "$width" = 226 ] || e2e_fail "width $width, expected 226"
[ "$height" -ge 242 ] || e2e_fail "height $height, expected at least 242"
[ "$colours" -gt 8 ] || e2e_fail "picture looks blank"
[ "$e2e_failures" = 0 ] && echo "ok: options window picture saved"
exit "$e2e_failures"
