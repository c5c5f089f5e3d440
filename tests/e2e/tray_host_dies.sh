#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The XEmbed tray (trayer) ends while the program's tray menu, its empty question or its About
# box is open: the program lives on, minimised while there is no tray, back in the tray when the
# tray returns, and its menu's Exit still ends it with code 0.
# Usage: bash tray_host_dies.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb trayer xdotool xwininfo xprop openbox wmctrl gio
e2e_built "$brimvale"
e2e_home host-dies
e2e_no_bus
e2e_xvfb
e2e_openbox
e2e_trayer
e2e_failures=0

icon=
wait_icon() {
  icon=$(e2e_wait 10 e2e_tray_icon) || { e2e_fail "no icon in the tray $1"; return 1; }
  sleep 0.5  # the icon takes input once embedded
}
# A window of the program's whose title matches the pattern, managed by the window manager.
window_named() {
  local w
  for w in $(e2e_managed_windows); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == $1 ]] && { echo "$w"; return 0; }
  done
  return 1
}
no_window() { ! window_named "$1" >/dev/null; }
# Ends the tray while something is open; the program must outlive it and minimise its window.
kill_tray() {
  local what=$1
  kill "$e2e_tray_pid"
  wait "$e2e_tray_pid" 2>/dev/null
  sleep 1.5
  if ! e2e_running; then
    wait "$e2e_app_pid"
    e2e_fail "the tray ended with $what open: the program died with code $?"
    tail -n 20 "$e2e_work/brimvale.log"
    exit 1
  fi
  echo "ok: the tray ended with $what open; the program lives on"
}
tray_back() {
  e2e_trayer
  wait_icon "after the tray came back ($1)" && echo "ok: icon back after the tray restarted ($1)"
}

# "Double click" 1 with the question on: a double-click asks before emptying.
e2e_settings 1 1 1 0 1 1
e2e_start "$brimvale"
wait_icon "at start" || exit 1

# --- The tray menu ---------------------------------------------------------------------------
e2e_point_at "$icon"
xdotool click 3
e2e_wait 3 e2e_popup_menu >/dev/null || e2e_fail "right-click opened no menu"
kill_tray "the tray menu"
# The menu may stay open without its tray: it still closes as any menu does.
xdotool key Escape
e2e_wait 3 '! e2e_popup_menu >/dev/null' || e2e_fail "the menu stays open after Escape"
e2e_wait 5 '[ "$(e2e_window_state)" = Iconic ]' ||
  e2e_fail "with no tray the window is $(e2e_window_state), not minimised"
tray_back menu
e2e_wait 5 '[ "$(e2e_window_state)" = hidden ]' ||
  e2e_fail "with the tray back the window is $(e2e_window_state), not in the tray"

# --- The empty question ------------------------------------------------------------------------
e2e_trash_file a.txt
e2e_point_at "$icon"
xdotool click --repeat 2 --delay 80 1
question=$(e2e_wait 5 window_named "'Empty Trash*'") || e2e_fail "the double-click asked nothing"
kill_tray "the empty question"
[ "$(e2e_trash_count)" = 1 ] || e2e_fail "the trash was emptied without an answer"
if [ -n "$question" ]; then
  xdotool windowactivate --sync "$question" key Escape 2>/dev/null || xdotool key Escape
  e2e_wait 5 "no_window 'Empty Trash*'" || e2e_fail "the question did not close"
fi
[ "$(e2e_trash_count)" = 1 ] || e2e_fail "No emptied the trash"
tray_back question

# --- The About box -----------------------------------------------------------------------------
e2e_point_at "$icon"
xdotool click 3
e2e_wait 3 e2e_popup_menu >/dev/null || e2e_fail "right-click opened no menu"
xdotool key o  # "&Options"
options=$(e2e_wait 5 window_named Brimvale) || e2e_fail "the menu's Options showed no window"
xdotool windowactivate --sync "$options" 2>/dev/null
xdotool key alt+h
sleep 0.4
xdotool key a
about=$(e2e_wait 5 window_named "'About Brimvale'") || e2e_fail "the About box did not open"
kill_tray "the About box"
[ -n "$about" ] && wmctrl -i -c "$about"
e2e_wait 5 "no_window 'About Brimvale'" || e2e_fail "the About box did not close"
tray_back about

# --- Exit from the menu of the tray that came back --------------------------------------------
e2e_point_at "$icon"
xdotool click 3
e2e_wait 3 e2e_popup_menu >/dev/null || e2e_fail "right-click opened no menu"
xdotool key x  # "E&xit"
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "Exit ended the program with $e2e_code"
echo "ok: the menu's Exit ends the program with code $e2e_code"

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; }
exit "$e2e_failures"
