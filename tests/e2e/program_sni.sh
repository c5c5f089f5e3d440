#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on a StatusNotifierItem panel: a private X server and session bus with a stand-in
# watcher, the panel's side played over D-Bus. The item registers; the tray menu's recycle-bin
# items follow the home trash within 3 seconds (filled by gio, emptied by the program or from
# outside); Activate runs the double-click's clean; ContextMenu is left to the panel; the menu's
# Exit, chosen while the About box is open, ends the program with code 0, the settings saved.
# Usage: bash program_sni.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb dbus-daemon gdbus gio xdotool
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import gi' 2>/dev/null || { echo "SKIP: python3-gi missing"; exit "$e2e_skip"; }
[ -x "$brimvale" ] || { echo "FAIL: $brimvale not built"; exit 1; }
e2e_home sni
e2e_xvfb
e2e_bus
e2e_failures=0

/usr/bin/python3 "$here/sni_watcher.py" >"$e2e_work/watcher.out" 2>"$e2e_work/watcher.log" &
e2e_pids+=($!)
e2e_wait 10 'grep -q "^ready$" "$e2e_work/watcher.out"' || { echo "FAIL: watcher did not start"; exit 1; }

menu() { /usr/bin/python3 "$here/lib/tray_menu.py" "$item" "$@"; }
item_call() {
  gdbus call --session -d "$item" -o /StatusNotifierItem -m "org.kde.StatusNotifierItem.$1" 0 0 >/dev/null
}
# The enabled state of the tray menu's items, as "docs bin both" (1 or 0 each).
bin_state() {
  menu layout | awk '$3 == "Empty" && $4 == "Recent" {d=$2} $3 == "Empty" && $4 == "_Recycling" {r=$2}
                     $3 == "Empty" && $4 == "_Both" {b=$2} END {print d, r, b}'
}
# Waits until the state is as given; prints how long that took.
expect_state() {
  local want=$1 what=$2 start=$(date +%s%N) got
  for _ in $(seq 40); do
    got=$(bin_state)
    [ "$got" = "$want" ] && { echo "ok: $what after $(( ($(date +%s%N) - start) / 1000000 )) ms"; return 0; }
    sleep 0.1
  done
  e2e_fail "$what: items are \"$got\", expected \"$want\" within 4 s"
}

e2e_settings 1 1 1 1 1 1
e2e_recent_list
e2e_start "$brimvale"
e2e_wait 10 '[ "$(wc -l <"$e2e_work/watcher.out")" -ge 2 ]' || { e2e_fail "no item registered"; cat "$e2e_work/brimvale.log" "$e2e_work/watcher.out" "$e2e_work/watcher.log"; exit 1; }
item=$(sed -n 2p "$e2e_work/watcher.out")
echo "ok: item registered as $item"

layout=$(menu layout | awk '{ $1 = ""; $2 = ""; print substr($0, 3) }' | paste -sd '|')
[ "$layout" = "Empty Recent _Docs|Empty _Recycling Bin|-|Empty _Both|-|_Options|-|E_xit" ] ||
  e2e_fail "tray menu is \"$layout\""
expect_state "1 0 0" "empty trash at start: recycle-bin items disabled"

e2e_trash_file a.txt
e2e_trash_file b.txt
expect_state "1 1 1" "trash filled by gio: items enabled"

item_call Activate
e2e_wait 5 '[ "$(e2e_trash_count)" = 0 ]' || e2e_fail "Activate left $(e2e_trash_count) items in the trash"
e2e_wait 5 '[ "$(e2e_recent_count)" = 0 ]' || e2e_fail "Activate left the recent list"
expect_state "1 0 0" "trash emptied by the program: items disabled"
[ -z "$(e2e_options_window)" ] || e2e_fail "Activate showed the window"

e2e_trash_file c.txt
expect_state "1 1 1" "trash filled again: items enabled"
e2e_empty_trash_outside
expect_state "1 0 0" "trash emptied from outside: items disabled"

item_call ContextMenu
sleep 0.5
e2e_running || e2e_fail "ContextMenu ended the program"
[ -z "$(e2e_managed_windows)" ] || e2e_fail "ContextMenu opened a window (the panel draws the menu)"

# Exit while the About box runs its nested loop.
menu click _Options
e2e_wait 5 '[ -n "$(e2e_options_window)" ]' || e2e_fail "the menu's Options showed no window"
before=$(stat -c %Y "$(e2e_settings_file)")
sleep 1.1  # a save now shows in the file's time
xdotool key alt+h
sleep 0.4
xdotool key a
about=
for _ in $(seq 30); do
  for w in $(e2e_managed_windows); do
    [ "$(xdotool getwindowname "$w")" = "About Brimvale" ] && about=$w
  done
  [ -n "$about" ] && break
  sleep 0.1
done
[ -n "$about" ] || e2e_fail "the About box did not open"
menu click E_xit
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "Exit ended the program with $e2e_code"
[ "$(stat -c %Y "$(e2e_settings_file)")" != "$before" ] || e2e_fail "settings not saved on Exit"
owner=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
  -m org.freedesktop.DBus.NameHasOwner "$item" 2>/dev/null)
[ "$owner" = "(false,)" ] || e2e_fail "the item is still on the bus: $owner"
echo "ok: Exit with the About box open: code $e2e_code, settings saved, item gone"

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; cat "$e2e_work/watcher.out" "$e2e_work/watcher.log"; }
exit "$e2e_failures"
