#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the running program on a private X server with an XEmbed tray, for a person to
# look at: the options window with its File menu open, the About box, and the tray menu (with
# something in the trash, so the recycle-bin items are enabled). Saves options_menu.png,
# about_box_from_menu.png and tray_menu.png into the given build folder.
# Usage: bash tests/e2e/screenshots.sh <brimvale> <output folder>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
out=$(readlink -f "${2:?output folder}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb trayer xdotool xwininfo import convert gio
[ -x "$brimvale" ] || { echo "FAIL: $brimvale not built"; exit 1; }
e2e_home shots
e2e_no_bus
e2e_xvfb
e2e_trayer
e2e_failures=0

# The screen without its black background: the windows and menus that are up.
shot() {
  import -window root "$e2e_work/screen.png" && convert "$e2e_work/screen.png" -trim +repage "$out/$1"
  local colours
  colours=$(identify -format '%k' "$out/$1" 2>/dev/null || echo 0)
  if [ "$colours" -gt 8 ]; then echo "picture: $out/$1 $(identify -format '%wx%h' "$out/$1")"
  else e2e_fail "$1 looks blank"; fi
}

e2e_settings 1 1 0 1 1 1
e2e_trash_file old-report.txt
e2e_start "$brimvale"
icon=$(e2e_wait 10 e2e_tray_icon) || { e2e_fail "no icon in the tray"; exit 1; }
sleep 3.5  # one bin poll: the recycle-bin items are enabled

e2e_point_at "$icon"
xdotool click --repeat 2 --delay 80 1
e2e_wait 5 '[ -n "$(e2e_options_window)" ]' || { e2e_fail "no options window"; exit 1; }
sleep 0.5
xdotool key alt+f
sleep 0.7
shot options_menu.png
xdotool key Escape Escape
sleep 0.3
xdotool key alt+h
sleep 0.4
xdotool key a
sleep 1
shot about_box_from_menu.png  # about_box.png is the About box test's own picture
xdotool key Return  # Close
sleep 0.5
xdotool key alt+c  # Cancel hides the options window
sleep 0.5

# The tray menu alone, at the bottom right where the tray is.
e2e_point_at "$icon"
xdotool click 3
sleep 0.7
shot tray_menu.png
xdotool key x
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "Exit ended the program with $e2e_code"
exit "$e2e_failures"
