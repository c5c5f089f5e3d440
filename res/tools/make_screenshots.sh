#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshots the AppStream metadata shows (res/screenshots/), taken by the tests' own
# screenshot script on a private X server and tidied for a software centre: the black of the bare
# X screen painted a desktop colour, the options window and the About box cut out without the
# tray. Publish res/screenshots/ with each release at the address the metadata gives.
# Usage: bash res/tools/make_screenshots.sh [path to a built brimvale, default build/brimvale]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
brimvale=$(readlink -f "${1:-$top/build/brimvale}")
out=$top/res/screenshots
shots=$(mktemp -d /tmp/brimvale-shots.XXXXXX)
trap 'rm -rf "$shots"' EXIT
bash "$top/tests/e2e/screenshots.sh" "$brimvale" "$shots"
mkdir -p "$out"

desktop='#4a6b8a'
# Paints the screen's black, from each corner where it shows, in the desktop colour; the windows'
# own black (text, check marks) is not connected to it and stays.
paint() {
  local in=$1 w h args=()
  w=$(identify -format '%w' "$in")
  h=$(identify -format '%h' "$in")
  for corner in 0,0 $((w - 1)),0 0,$((h - 1)) $((w - 1)),$((h - 1)); do
    [[ "$(convert "$in" -format "%[hex:p{$corner}]" info:)" == 000000* ]] &&
      args+=(-draw "color $corner floodfill")
  done
  convert "$in" -fill "$desktop" "${args[@]}" "$2"
}
# A window alone: the tray, at the screen's bottom right, covered in the screen's black first.
window() {
  local w h
  w=$(identify -format '%w' "$1")
  h=$(identify -format '%h' "$1")
  convert "$1" -fill black -draw "rectangle $((w - 48)),$((h - 48)) $w,$h" -trim +repage "$shots/cut.png"
  paint "$shots/cut.png" "$shots/painted.png"
  convert "$shots/painted.png" -bordercolor "$desktop" -border 16 "$2"
}
paint "$shots/tray_menu.png" "$out/tray-menu.png"
window "$shots/options_menu.png" "$out/options.png"
window "$shots/about_box_from_menu.png" "$out/about.png"
# Small files: the pictures have few colours.
for f in "$out"/*.png; do convert "$f" -strip -define png:compression-level=9 "$f"; done
identify "$out"/*.png
