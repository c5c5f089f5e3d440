#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the program's icon in a real panel (Xfce's Status Tray) drawn at 16, 22, 24 and
# 32 px, with the icons installed in the home's hicolor theme as a package installs them, for a
# person to look at; and the panel's menu. Saves panel_icon_<size>.png (the panel's corner,
# enlarged four times without smoothing) and panel_menu.png into the given folder.
# Usage: bash tests/e2e/host_screenshots.sh <brimvale> <output folder>
set -u
brimvale=$(readlink -f "${1:?brimvale}")
out=$(readlink -f "${2:?output folder}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
source "$here/lib/desktops.sh"
e2e_built "$brimvale"
desk_need xfce
e2e_need convert identify xfconf-query
desk_session host-shots
e2e_failures=0

# The theme's icons, as installed: the panel finds them by the item's icon name.
for png in "$here"/../../res/icons/brimvale-*.png; do
  size=$(identify -format '%w' "$png")
  mkdir -p "$HOME/.local/share/icons/hicolor/${size}x$size/apps"
  cp "$png" "$HOME/.local/share/icons/hicolor/${size}x$size/apps/brimvale.png"
done
svg="$here/../../res/icons/brimvale.svg"
if [ -f "$svg" ]; then
  mkdir -p "$HOME/.local/share/icons/hicolor/scalable/apps"
  cp "$svg" "$HOME/.local/share/icons/hicolor/scalable/apps/brimvale.svg"
fi

desk_xfce_config 16
desk_panel xfce || { echo "FAIL: the xfce panel did not come up"; exit 1; }
e2e_settings 1 1 1 1 1 1
e2e_start "$brimvale"
e2e_wait 20 desk_button || { echo "FAIL: the panel shows no icon"; cat "$e2e_work/brimvale.log"; exit 1; }

for size in 16 22 24 32; do
  xfconf-query -c xfce4-panel -p /plugins/plugin-1/icon-size -s "$size"
  xfconf-query -c xfce4-panel -p /panels/panel-1/size -s $((size + 8))
  sleep 1.5
  e2e_wait 5 desk_button
  import -window root -crop $((size + 40))x$((size + 16))+0+0 +repage "$e2e_work/corner.png"
  convert "$e2e_work/corner.png" -filter point -resize 400% "$out/panel_icon_$size.png"
  colours=$(identify -format '%k' "$e2e_work/corner.png" 2>/dev/null || echo 0)
  if [ "$colours" -gt 8 ]; then echo "picture: $out/panel_icon_$size.png (button at $desk_x,$desk_y)"
  else e2e_fail "the icon at $size px looks blank"; fi
done

e2e_trash_file a.txt
sleep 3.5  # one bin poll: the recycle-bin items are enabled
xdotool mousemove "$desk_x" "$desk_y" click 3
sleep 1
import -window root -crop 260x200+0+0 +repage "$out/panel_menu.png"
echo "picture: $out/panel_menu.png"
xdotool key Escape
desk_atspi choose "$desk_x" "$desk_y" Exit || e2e_fail "Exit could not be chosen"
e2e_wait_exit 10
[ "$e2e_code" = 0 ] || e2e_fail "Exit ended the program with $e2e_code"
exit "$e2e_failures"
