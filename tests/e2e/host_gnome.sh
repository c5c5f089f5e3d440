#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on GNOME Shell 43 (X11) with the distribution's AppIndicator extension, the way
# GNOME users get tray icons; everything read from the shell's side through its Eval:
#   - the item registers and the top bar shows its indicator;
#   - the menu the shell shows has the five items in order, and the recycle-bin items follow the
#     home trash both ways within 4 s (the program looks every 3 s);
#   - Empty Both and Exit chosen in the shell's menu (clicked through the shell's pointer) do
#     what they say;
#   - the shell killed with the menu open and started again: the program lives on and its icon
#     comes back.
# Usage: bash host_gnome.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
source "$here/lib/gnome.sh"
source "$here/lib/desktops.sh"
e2e_built "$brimvale"
e2e_need Xvfb gnome-shell gdbus gio
e2e_home host-gnome
gnome_start --appindicator
e2e_failures=0
# The menu's traffic on the bus, shown when something fails.
dbus-monitor --session "type='method_call',interface='com.canonical.dbusmenu'" \
  "type='signal',interface='com.canonical.dbusmenu'" >"$e2e_work/monitor.log" 2>&1 &
e2e_pids+=($!)

# The indicator the extension made for the program's item (the only one).
indicator='Object.entries(Main.panel.statusArea).filter(([k]) => k.startsWith("appindicator-"))[0][1]'
# Sets g_x and g_y to the middle of the indicator in the top bar.
shown() {
  local at
  desk_items | grep -q StatusNotifierItem || return 1
  at=$(gnome_eval "const i = $indicator; const [x, y] = i.get_transformed_position();
    const [w, h] = i.get_transformed_size(); i.visible && w > 0 ? [x + w / 2, y + h / 2].map(Math.round).join(' ') : ''" 2>/dev/null |
    tr -d '"') || return 1
  [ -n "$at" ] || return 1
  read -r g_x g_y <<<"$at"
}
# Opens the menu with a right-click on the indicator, as a user does; the menu's entries, one a line:
# enabled (1/0, "-" for a separator), x, y, label. The menu is left open.
open_menu() {
  local _ try
  for try in 1 2 3; do
    gnome_eval "$indicator.menu.isOpen" | grep -qx true && break
    # The right button: a left click may activate the item, and two make a double-click.
    gnome_click "$g_x" "$g_y" 3
    for _ in $(seq 15); do
      gnome_eval "$indicator.menu.isOpen" 2>/dev/null | grep -qx true && break 2
      sleep 0.1
    done
  done
  gnome_eval "$indicator.menu.isOpen" | grep -qx true || { echo "note: the menu did not open" >&2; return 1; }
  gnome_eval "$indicator.menu._getMenuItems().map(m => {
      const [x, y] = m.get_transformed_position(); const [w, h] = m.get_transformed_size();
      const sep = m.constructor.name === 'PopupSeparatorMenuItem';
      return [sep ? '-' : (m.sensitive ? 1 : 0), Math.round(x + w / 2), Math.round(y + h / 2),
              sep ? '-' : m.label.text].join(' ');
    }).join('|')" | tr -d '"' | tr '|' '\n'
}
close_menu() { gnome_eval "$indicator.menu.close(); true" >/dev/null; sleep 0.2; }
states() {
  local entries
  entries=$(open_menu)
  close_menu
  awk '$1 != "-" { printf "%s", $1 }' <<<"$entries"
}
expect_menu() {
  local want=$1 what=$2 start began got
  start=$(date +%s%N)
  while :; do
    # The menu shows what it held when it opened: a read begun in time counts.
    began=$(( ($(date +%s%N) - start) / 1000000 ))
    got=$(states)
    if [ "$got" = "$want" ]; then
      echo "ok: $what ($(( ($(date +%s%N) - start) / 1000000 )) ms)"
      return 0
    fi
    ((began > 4000)) && break
    sleep 0.2
  done
  e2e_fail "$what: the shell's menu shows \"$got\", not \"$want\", after 4 s"
}
choose() {
  local at
  at=$(open_menu | awk -v label="$1" '{ l = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", l) } l == label { print $2, $3 }')
  [ -n "$at" ] || { close_menu; return 1; }
  gnome_click $at 1
}

# "Double click" 0: an activation would show the window, so only the menu's items clean.
e2e_settings 1 1 0 1 1 1
e2e_recent_list
e2e_start "$brimvale"
e2e_wait 20 shown || { echo "FAIL: the top bar shows no icon (items: $(desk_items))"; cat "$e2e_work/brimvale.log"; exit 1; }
echo "ok: the top bar shows the program's indicator at $g_x,$g_y"
# For a person to look at: the icon as the top bar draws it (16 px), enlarged without smoothing.
if [ -d "${2:-}" ] && command -v convert >/dev/null && gnome_screenshot "$e2e_work/screen.png"; then
  convert "$e2e_work/screen.png" -crop 96x32+$((g_x - 48))+0 +repage -filter point -resize 400% \
    "$2/gnome_top_bar.png" && echo "picture: $2/gnome_top_bar.png"
fi

layout=$(open_menu | awk '{ $2 = ""; $3 = ""; print }' | sed 's/   */ /' | paste -sd '|')
close_menu
[ "$layout" = "1 Empty Recent Docs|0 Empty Recycling Bin|- -|0 Empty Both|- -|1 Options|- -|1 Exit" ] ||
  e2e_fail "the shell's menu at start is \"$layout\""
echo "ok: the shell's menu has the five items in order"

e2e_trash_file a.txt
expect_menu 11111 "trash filled by gio: the shell's menu enables the recycle-bin items"
e2e_empty_trash_outside
expect_menu 10011 "trash emptied from outside: the shell's menu disables them"

e2e_trash_file b.txt
expect_menu 11111 "trash filled for Empty Both"
choose "Empty Both" || e2e_fail "Empty Both could not be chosen"
e2e_wait 5 '[ "$(e2e_trash_count)" = 0 ]' || e2e_fail "the shell's Empty Both left $(e2e_trash_count) items in the trash"
e2e_wait 5 '[ "$(e2e_recent_count)" = 0 ]' || e2e_fail "the shell's Empty Both left the recent list"
echo "ok: Empty Both chosen in the shell's menu empties both"
expect_menu 10011 "after Empty Both"
if grep -i "dropping signal" "$e2e_work/gnome-shell.log"; then e2e_fail "the shell dropped signals"; fi

# --- The shell dies with the menu open, and comes back -----------------------------------------
open_menu >/dev/null
kill -KILL "$gnome_pid"
wait "$gnome_pid" 2>/dev/null
sleep 1.5
if ! e2e_running; then
  wait "$e2e_app_pid"
  e2e_fail "the shell died with its menu open: the program ended with code $?"
  exit 1
fi
echo "ok: the shell died with the menu open; the program lives on"
gnome-shell --x11 --replace --sm-disable >>"$e2e_work/gnome-shell.log" 2>&1 &
gnome_pid=$!
e2e_pids+=("$gnome_pid")
e2e_wait 60 'gnome_eval "global.context.unsafe_mode && !Main.layoutManager._startingUp" 2>/dev/null | grep -qx true' ||
  { echo "FAIL: GNOME Shell did not come up again"; tail -n 40 "$e2e_work/gnome-shell.log"; exit 1; }
gnome_eval 'Main.overview.hide(); true' >/dev/null
e2e_wait 30 shown || e2e_fail "the icon did not come back after the shell restarted (items: $(desk_items))"
echo "ok: the icon is back after the shell restarted"
expect_menu 10011 "the restarted shell's menu"

choose Exit || e2e_fail "Exit could not be chosen"
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "the shell's Exit ended the program with $e2e_code"
echo "ok: Exit chosen in the shell's menu ends the program with code $e2e_code"

[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$e2e_work/brimvale.log"; echo "--- shell log"; tail -n 60 "$e2e_work/gnome-shell.log"
  [ -n "${BRIMVALE_E2E_KEEP:-}" ] && cp "$e2e_work/monitor.log" "$BRIMVALE_E2E_KEEP"; }
gnome_stop
exit "$e2e_failures"
