#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in a real XEmbed tray (trayer) on a private X server, driven with xdotool:
# - "Double click" 0: a double-click on the icon shows the options window;
# - "Double click" 1 with both effects and the three silencing options on: a double-click
#   empties a trash filled by gio and clears the recent list, and shows no window;
# - a right-click opens the tray menu, also while a message box is open over the window; its
#   Exit ends the program with code 0, the settings saved and the icon gone.
# Usage: bash program_xembed.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb trayer xdotool xwininfo gio
[ -x "$brimvale" ] || { echo "FAIL: $brimvale not built"; exit 1; }
e2e_home xembed
e2e_no_bus
e2e_xvfb
e2e_trayer
e2e_failures=0

icon=
start_in_tray() {
  e2e_start "$brimvale"
  icon=$(e2e_wait 10 e2e_tray_icon) || { e2e_fail "no icon in the tray"; cat "$e2e_work/brimvale.log"; exit 1; }
  sleep 0.5  # the icon takes input once embedded
}
double_click() {
  e2e_point_at "$icon"
  xdotool click --repeat 2 --delay 80 1
  sleep 0.6  # the next click must not join this one
}

# --- Double-click with "Double click" 0 opens the options window ----------------------------
e2e_settings 1 1 0 1 1 1
start_in_tray
[ -z "$(e2e_options_window)" ] || e2e_fail "the window shows before any click"
e2e_trash_file a.txt
e2e_point_at "$icon"
xdotool click 1
sleep 0.7
[ -z "$(e2e_options_window)" ] || e2e_fail "a single click showed the window"
double_click
e2e_wait 5 '[ -n "$(e2e_options_window)" ]' || e2e_fail "double-click did not show the options window"
[ "$(e2e_trash_count)" = 1 ] || e2e_fail "double-click with \"Double click\" 0 touched the trash"
echo "ok: double-click shows the options window"

# --- A message box over the window leaves the tray menu reachable ----------------------------
# "Already Empty" from a double-click on the window's free surface (the band left of Okay) is
# modal to the window; the Exit below is chosen while it is still open.
e2e_empty_trash_outside
eval "$(xdotool getwindowgeometry --shell "$(e2e_options_window)")"
xdotool mousemove $((X + 10)) $((Y + HEIGHT - 8)) click --repeat 2 --delay 80 1
e2e_wait 5 '[ "$(e2e_managed_windows | wc -l)" -ge 2 ]' || e2e_fail "no \"Already Empty\" box"
echo "ok: \"Already Empty\" is open over the options window"

# --- Right-click, then the tray menu's Exit -------------------------------------------------
before=$(stat -c %Y.%s "$(e2e_settings_file)")
sleep 1  # a save now shows in the file's time
e2e_point_at "$icon"
xdotool click 3
sleep 0.7
e2e_wait 3 e2e_popup_menu >/dev/null || e2e_fail "right-click opened no menu"
xdotool key x  # "E&xit"
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "Exit ended the program with $e2e_code"
[ "$(stat -c %Y.%s "$(e2e_settings_file)")" != "$before" ] || e2e_fail "settings not saved on Exit"
grep -q '"Double click"=dword:00000000' "$(e2e_settings_file)" || e2e_fail "saved settings lost their values"
xwininfo -id "$icon" >/dev/null 2>&1 && e2e_fail "the icon is still in the tray"
kill -0 "$e2e_tray_pid" 2>/dev/null || e2e_fail "the tray host died"
echo "ok: tray menu Exit ends with code $e2e_code, settings saved, icon gone"

# --- Double-click with "Double click" 1 cleans ----------------------------------------------
e2e_settings 1 1 1 1 1 1
e2e_empty_trash_outside
e2e_trash_file b.txt
e2e_trash_file c.txt
mkdir -p "$HOME/folder/inner" && echo x >"$HOME/folder/inner/d.txt"
GIO_USE_VFS=local gio trash "$HOME/folder"
e2e_recent_list
[ "$(e2e_trash_count)" = 3 ] || e2e_fail "trash not filled: $(e2e_trash_count)"
[ "$(e2e_recent_count)" = 1 ] || e2e_fail "recent list not filled"
start_in_tray
double_click
e2e_wait 5 '[ "$(e2e_trash_count)" = 0 ]' || e2e_fail "trash still holds $(e2e_trash_count) items"
e2e_wait 5 '[ "$(e2e_recent_count)" = 0 ]' || e2e_fail "recent list still holds a document"
[ -z "$(find "$(e2e_trash)/info" -type f)" ] || e2e_fail "trash info files left"
[ -z "$(e2e_options_window)" ] || e2e_fail "cleaning showed the options window"
e2e_running || e2e_fail "the program ended"
echo "ok: double-click emptied the trash and the recent list"

kill -TERM "$e2e_app_pid"
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "end of session ended with $e2e_code"

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; }
exit "$e2e_failures"
