#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A picture of the About box as an X server draws it, saved as about_box.png in the tests'
# build folder for a look by eye. Usage: bash about_screenshot.sh <brimvale> <tests build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
build=$2
test_bin="$build/about_box_test"
e2e_built "$test_bin" about_box_test
out="$build/about_box.png"
e2e_home about-shot
e2e_no_bus
e2e_xvfb

rm -f "$out"
(cd "$e2e_work" && BRIMVALE_ABOUT_SCREENSHOT="$out" "$test_bin" --gtest_filter='AboutBoxPicture.*:AboutBoxTest.LayoutAndTextsAsDrawn')
size=$(identify -format '%wx%h' "$out")
echo "About box: $out ($size)"
[ "$size" = "281x189" ]
