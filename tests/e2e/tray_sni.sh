#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon on a StatusNotifierItem panel: under a private X server and session bus, with
# a stand-in watcher, the item registers, Activate arrives as the double-click and the panel
# gets the menu over dbusmenu; also when the panel starts after the icon was made.
# Usage: bash tray_sni.sh <brimvale> <tests build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
test_bin="$2/tray_icon_test"
e2e_built "$test_bin" tray_icon_test
e2e_home tray-sni
e2e_xvfb
e2e_bus
export BRIMVALE_SNI_WATCHER="$here/sni_watcher.py"

# Qt settles on a tray protocol once per process, so each case gets a process of its own.
status=0
for case in PanelFirstItemRegistersAndActivates PanelLaterGetsTheIcon PanelRestartOrGoneKeepsTheIcon MenuIdsStayWithTheirItems AboutToShowAsksForANewReadAfterAChange; do
  e2e_gtest_one "$test_bin" "TraySni.$case" || status=1
done
exit $status
