#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon in a real XEmbed tray (trayer) under a private X server, clicked with xdotool:
# a double-click and a right-button press reach the owner, a single click does not.
# Usage: bash tray_xembed.sh <brimvale> <tests build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
test_bin="$2/tray_icon_test"
e2e_built "$test_bin" tray_icon_test
e2e_home tray-xembed
e2e_no_bus
e2e_xvfb
e2e_trayer

export BRIMVALE_XEMBED_TRAY=1
e2e_gtest_one "$test_bin" 'TrayXEmbed.*'
