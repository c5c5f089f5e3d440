# SPDX-License-Identifier: GPL-3.0-or-later
# The program on a real StatusNotifierItem panel, everything read from the panel's side: what it
# draws and the menu it shows, through the accessibility bus; clicks on them with xdotool.
# Sourced by the host_*.sh scripts after they chose the panel (host_kind); not a test.
#   - the item registers and the panel draws its button;
#   - the menu the panel shows has the five items in order, and the recycle-bin items follow the
#     home trash both ways (trash filled by gio, emptied from outside) within 4 s: the program
#     looks every 3 s, and reading the panel's menu takes most of a second;
#   - a click on the button runs the double-click's clean;
#   - Empty Both and Exit chosen in the panel's menu do what they say;
#   - the panel killed and started again: the icon comes back, also when it was killed with its
#     menu or the program's About box open, and the program lives through each.
# Usage of the scripts: bash host_KIND.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
source "$here/lib/common.sh"
source "$here/lib/desktops.sh"
e2e_built "$brimvale"
desk_need "$host_kind"
desk_session "host-$host_kind"
e2e_failures=0

# The menu's traffic on the bus: which calls the panel makes and which signals it is sent.
dbus-monitor --session "type='method_call',interface='com.canonical.dbusmenu'" \
  "type='signal',interface='com.canonical.dbusmenu'" >"$e2e_work/monitor.log" 2>&1 &
e2e_pids+=($!)

"desk_${host_kind}_config" 22
desk_panel "$host_kind" || { echo "FAIL: the $host_kind panel did not come up"; exit 1; }

e2e_settings 1 1 1 1 1 1
e2e_recent_list
e2e_start "$brimvale"
# The program's item (the only one) as the watcher lists it, drawn in the panel: sets item to
# its bus name. An item comes back under a new name after the panel restarted.
item=
item_shown() {
  item=$(desk_items | grep -o "':[0-9.]*/StatusNotifierItem'" | head -n1 | tr -d "'")
  item=${item%/StatusNotifierItem}
  [ -n "$item" ] && desk_button
}
e2e_wait 20 item_shown ||
  { echo "FAIL: the panel shows no icon (items: $(desk_items))"; cat "$e2e_work/brimvale.log" "$e2e_work/panel.log"; exit 1; }
echo "ok: $item registered; the panel draws it at $desk_x,$desk_y"

# The enabled states of Empty Recent Docs, Empty Recycling Bin, Empty Both, Options and Exit in
# the menu the panel shows, within the seconds given.
expect_menu() {
  local want=$1 what=$2 took
  if took=$(desk_atspi until "$desk_x" "$desk_y" "$want" "${3:-4}"); then
    echo "ok: $what ($took)"
  else
    e2e_fail "$what: not within ${3:-4} s"
  fi
}

layout=$(desk_atspi menu "$desk_x" "$desk_y" | awk '{ $2 = ""; $3 = ""; print }' | sed 's/   */ /' | paste -sd '|')
[ "$layout" = "1 Empty Recent Docs|0 Empty Recycling Bin|- -|0 Empty Both|- -|1 Options|- -|1 Exit" ] ||
  e2e_fail "the panel's menu at start is \"$layout\""
echo "ok: the panel's menu has the five items in order"

e2e_trash_file a.txt
expect_menu 11111 "trash filled by gio: the panel's menu enables the recycle-bin items"
e2e_empty_trash_outside
expect_menu 10011 "trash emptied from outside: the panel's menu disables them"

e2e_trash_file b.txt
expect_menu 11111 "trash filled again"
xdotool mousemove "$desk_x" "$desk_y" click 1
e2e_wait 5 '[ "$(e2e_trash_count)" = 0 ]' || e2e_fail "a click on the icon left $(e2e_trash_count) items in the trash"
e2e_wait 5 '[ "$(e2e_recent_count)" = 0 ]' || e2e_fail "a click on the icon left the recent list"
echo "ok: a click on the panel's icon empties the trash and the recent list"
expect_menu 10011 "trash emptied by the program"

e2e_trash_file c.txt
e2e_recent_list
expect_menu 11111 "trash filled for Empty Both"
desk_atspi choose "$desk_x" "$desk_y" "Empty Both" || e2e_fail "Empty Both could not be chosen"
e2e_wait 5 '[ "$(e2e_trash_count)" = 0 ]' || e2e_fail "the panel's Empty Both left $(e2e_trash_count) items in the trash"
e2e_wait 5 '[ "$(e2e_recent_count)" = 0 ]' || e2e_fail "the panel's Empty Both left the recent list"
echo "ok: Empty Both chosen in the panel's menu empties both"
expect_menu 10011 "after Empty Both"

# The panel re-reads the menu it was told changed, and drops none of the signals it is sent.
grep -q "member=ItemsPropertiesUpdated" "$e2e_work/monitor.log" || e2e_fail "no ItemsPropertiesUpdated sent"
grep -q "member=AboutToShow" "$e2e_work/monitor.log" || e2e_fail "the panel never asked AboutToShow"
grep -Eq "member=(GetLayout|GetGroupProperties)" "$e2e_work/monitor.log" || e2e_fail "the panel never read the menu"
if grep -i "dropping signal" "$e2e_work/panel.log"; then e2e_fail "the panel dropped signals"; fi
# LXQt reads IconThemePath on the item's interface and logs a property that is not there.
if grep "UnknownProperty" "$e2e_work/panel.log"; then e2e_fail "the panel asked for a property the item lacks"; fi

# --- The panel restarts, then dies with its menu open -----------------------------------------
desk_kill_panel
sleep 1
e2e_running || { e2e_fail "the program died with the panel"; exit 1; }
desk_panel "$host_kind" || { echo "FAIL: the $host_kind panel did not come up again"; exit 1; }
e2e_wait 30 item_shown || e2e_fail "the icon did not come back after the panel restarted (items: $(desk_items))"
echo "ok: the icon is back after the panel restarted"
expect_menu 10011 "the restarted panel's menu"

desk_atspi open "$desk_x" "$desk_y" || e2e_fail "the panel's menu did not open"
desk_kill_panel
sleep 1.5
if ! e2e_running; then
  wait "$e2e_app_pid"
  e2e_fail "the panel died with its menu open: the program ended with code $?"
  exit 1
fi
echo "ok: the panel died with its menu open; the program lives on"
desk_panel "$host_kind" || { echo "FAIL: the $host_kind panel did not come up again"; exit 1; }
e2e_wait 30 item_shown || e2e_fail "the icon did not come back after the panel died (items: $(desk_items))"
echo "ok: the icon is back"

# --- The panel dies while the About box runs its nested loop -----------------------------------
about_box() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$e2e_app_pid" --name '^About Brimvale$' 2>/dev/null); do
    echo "$w"
    return 0
  done
  return 1
}
desk_atspi choose "$desk_x" "$desk_y" Options || e2e_fail "Options could not be chosen"
e2e_wait 5 '[ -n "$(e2e_options_window)" ]' || e2e_fail "the panel's Options showed no window"
xdotool windowfocus --sync "$(e2e_options_window)" key alt+h 2>/dev/null
sleep 0.4
xdotool key a
e2e_wait 5 about_box >/dev/null || e2e_fail "the About box did not open"
desk_kill_panel
sleep 1.5
e2e_running || { e2e_fail "the panel died with the About box open: the program ended"; exit 1; }
echo "ok: the panel died with the About box open; the program lives on"
desk_panel "$host_kind" || { echo "FAIL: the $host_kind panel did not come up again"; exit 1; }
e2e_wait 30 item_shown || e2e_fail "the icon did not come back after the panel died (items: $(desk_items))"

# --- Exit from the panel's menu, the About box still open --------------------------------------
desk_atspi choose "$desk_x" "$desk_y" Exit || e2e_fail "Exit could not be chosen"
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "the panel's Exit ended the program with $e2e_code"
e2e_wait 5 '! desk_items | grep -q "$item"' || e2e_fail "the item is still listed: $(desk_items)"
echo "ok: Exit chosen in the panel's menu ends the program with code $e2e_code"

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; echo "--- panel log"; cat "$e2e_work/panel.log"; [ -n "${BRIMVALE_E2E_KEEP:-}" ] && cp "$e2e_work/monitor.log" "$BRIMVALE_E2E_KEEP"; }
exit "$e2e_failures"
