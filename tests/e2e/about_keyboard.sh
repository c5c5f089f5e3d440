#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The About box's boxes and the keyboard under a real window manager: Xvfb with openbox, real
# key presses through xdotool (the GoogleTest case AboutBoxKeyboard in about_box_test).
# Usage: bash about_keyboard.sh <brimvale> <tests build dir>
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
test_bin="$2/about_box_test"
e2e_built "$test_bin" about_box_test
e2e_need Xvfb openbox xdotool
e2e_home about-keys
e2e_no_bus
e2e_xvfb
openbox --sm-disable ${BRIMVALE_OPENBOX_DEBUG:+--debug-focus} >"$e2e_work/openbox.log" 2>&1 &
e2e_pids+=($!)
# openbox is up once it has claimed the screen's window manager selection.
e2e_wait 10 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  { echo "FAIL: openbox did not start"; cat "$e2e_work/openbox.log"; exit 1; }
# The pointer away from where the boxes open, so it focuses nothing.
xdotool mousemove 0 0
BRIMVALE_REAL_KEYBOARD=1 e2e_gtest_one "$test_bin" 'AboutBoxKeyboard.*'
status=$?
[ -n "${BRIMVALE_OPENBOX_DEBUG:-}" ] && cp "$e2e_work/openbox.log" "$BRIMVALE_OPENBOX_DEBUG"
exit $status
