#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stock GNOME Shell 43 on X11, headless, no tray: the window starts minimised, belongs to its
# launcher, minimises on OK, Cancel and the close box, comes to the front on a second start
# and on the Options action, the other launcher actions do what they say, and no start is
# left pending. Everything is read from the shell (Eval in a test-only unsafe mode).
# Usage: bash gnome_x11.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
source "$here/lib/gnome.sh"
source "$here/lib/gnome_cases.sh"
e2e_need gio xdotool xprop
e2e_built "$brimvale"
e2e_home gnome-x11
e2e_failures=0
gnome_cases "$brimvale"
[ "$e2e_failures" = 0 ] || { echo "--- shell log"; tail -n 60 "$e2e_work/gnome-shell.log"; }
exit "$e2e_failures"
