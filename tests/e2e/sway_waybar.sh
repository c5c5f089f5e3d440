#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# sway + waybar, headless: the program started before the bar (the usual autostart race) shows
# its window for want of a tray; when waybar comes, its icon registers with the bar's tray and
# the window goes to it; when the bar goes, the window comes back; a restarted bar takes it
# again. Window states are read from sway's tree.
# Usage: bash sway_waybar.sh <brimvale> <build dir>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
source "$here/lib/sway.sh"
e2e_need sway waybar gdbus python3
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-*.so >/dev/null 2>&1 || { echo "SKIP: qt6-wayland missing"; exit "$e2e_skip"; }
e2e_built "$brimvale"
e2e_home sway
e2e_failures=0
sway_start
# The session's user may not reach the build folder: a copy of the program of its own.
install -m 755 "$brimvale" "$sway_dir/brimvale"
sway_extra_env=(QT_LOGGING_RULES="brimvale.window.debug=true")

app=example.larchmoor.Brimvale
window_is() { [ "$(sway_windows | awk -v a="$app" '$1 == a {print $2}' | head -n1)" = "$1" ]; }
gone() { [ -z "$(sway_windows | awk -v a="$app" '$1 == a')" ]; }
items() {
  sway_do gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems 2>/dev/null
}

sway_run "$sway_dir/brimvale"
e2e_wait 15 'window_is visible' && echo "ok: with no bar the window is on screen" ||
  e2e_fail "with no bar: $(sway_windows | tr '\n' ';')"

sway_waybar_start
e2e_wait 10 'items | grep -q "/StatusNotifierItem"' && echo "ok: the icon registers with waybar's tray" ||
  e2e_fail "no item in waybar's tray: $(items)"
e2e_wait 10 'gone' && echo "ok: the bar came: the window went to the tray" ||
  e2e_fail "the bar came, the window stays: $(sway_windows | tr '\n' ';')"

sway_waybar_stop
e2e_wait 10 'window_is visible' && echo "ok: the bar went: the window is back" ||
  e2e_fail "the bar went, no window: $(sway_windows | tr '\n' ';')"

sway_waybar_start
e2e_wait 10 'gone' && echo "ok: a restarted bar takes it to the tray again" ||
  e2e_fail "restarted bar, the window stays: $(sway_windows | tr '\n' ';')"

sway_do "$sway_dir/brimvale" --quit || e2e_fail "--quit ended with $?"
[ "$e2e_failures" = 0 ] || { echo "--- program log"; cat "$sway_dir/brimvale.log"; tail -n 20 "$sway_dir/waybar.log"; }
exit "$e2e_failures"
