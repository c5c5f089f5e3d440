#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a staging folder (DESTDIR, prefix /usr) puts the program, its icons, the
# launcher, the read-me, the autostart entry, the AppStream metadata and the manual page in place,
# the launchers pointing at the program and starting it in the read-me's folder (the data folder,
# which a system without /usr/share/doc still has), and the desktop's validators accepting them. Usage: bash install_layout.sh <brimvale> <tests build dir>
set -euo pipefail
top=$(cd "$2/.." && pwd)
stage=$(mktemp -d /tmp/brimvale-install.XXXXXX)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$top" --prefix /usr >"$stage.log" 2>&1 || { cat "$stage.log"; exit 1; }
rm -f "$stage.log"

fail=0
need() { [ -e "$stage$1" ] || { echo "missing $1" >&2; fail=1; }; }
need /usr/bin/brimvale
need /usr/share/brimvale/readme.txt
need /usr/share/doc/brimvale/readme.txt
cmp -s "$stage/usr/share/brimvale/readme.txt" "$stage/usr/share/doc/brimvale/readme.txt" ||
  { echo "the two read-me copies differ" >&2; fail=1; }
need /usr/share/man/man1/brimvale.1
id=example.larchmoor.Brimvale
metainfo=/usr/share/metainfo/$id.metainfo.xml
need "$metainfo"
for size in 16 22 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/brimvale.png
  need "$icon"
  [ -e "$stage$icon" ] && [ "$(identify -format '%wx%h' "$stage$icon")" != "${size}x${size}" ] &&
    { echo "$icon is not ${size}x${size}" >&2; fail=1; }
done
# The sizes panels draw tray icons at are drawn pixel by pixel: a resampled picture would be soft,
# with half-transparent pixels along every edge.
for size in 16 22 24 32; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/brimvale.png
  [ -e "$stage$icon" ] || continue
  soft=$(convert "$stage$icon" -alpha extract -fx '(u>0)*(u<1)' -format '%[fx:round(mean*w*h)]' info:)
  [ "$soft" = 0 ] || { echo "$icon has $soft half-transparent pixels" >&2; fail=1; }
done
scalable=/usr/share/icons/hicolor/scalable/apps/brimvale.svg
need "$scalable"
[ -e "$stage$scalable" ] && ! grep -q '<svg' "$stage$scalable" && { echo "$scalable is not SVG" >&2; fail=1; }
for entry in /usr/share/applications/$id.desktop /etc/xdg/autostart/brimvale.desktop; do
  need "$entry"
  [ -e "$stage$entry" ] || continue
  grep -qx 'Exec="/usr/bin/brimvale"' "$stage$entry" || { echo "$entry: wrong Exec" >&2; fail=1; }
  grep -qx 'Path=/usr/share/brimvale' "$stage$entry" || { echo "$entry: wrong Path" >&2; fail=1; }
  grep -qx 'Icon=brimvale' "$stage$entry" || { echo "$entry: wrong Icon" >&2; fail=1; }
  grep -qx 'Type=Application' "$stage$entry" || { echo "$entry: no Type" >&2; fail=1; }
  # The launcher's right-click actions, each calling the program with its option.
  for action in EmptyRecent:--empty-recent EmptyBin:--empty-bin EmptyBoth:--empty-both \
    Options:--options Exit:--quit; do
    sed -n "/^\[Desktop Action ${action%%:*}\]/,/^\[/p" "$stage$entry" |
      grep -qx "Exec=\"/usr/bin/brimvale\" ${action#*:}" || { echo "$entry: action ${action%%:*} wrong" >&2; fail=1; }
  done
  grep -qx 'Actions=EmptyRecent;EmptyBin;EmptyBoth;Options;Exit;' "$stage$entry" ||
    { echo "$entry: wrong Actions" >&2; fail=1; }
  desktop-file-validate "$stage$entry" >&2 || { echo "$entry: not a valid desktop entry" >&2; fail=1; }
done

# The metadata names the launcher it describes; no errors and no warnings (notes may stay).
if [ -e "$stage$metainfo" ]; then
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$stage$metainfo" ||
    { echo "$metainfo: launchable is not $id.desktop" >&2; fail=1; }
  appstreamcli validate --no-net "$stage$metainfo" >"$stage/as.log" 2>&1 &&
    ! grep -qE '^[EW]: ' "$stage/as.log" || { cat "$stage/as.log" >&2; echo "$metainfo: not valid" >&2; fail=1; }
fi
# The manual page and its translations format without a warning, each in its language.
for lang in "" de fr; do
  page=$stage/usr/share/man/${lang:+$lang/}man1/brimvale.1
  [ -e "$page" ] || { echo "missing manual page ${lang:-en}" >&2; fail=1; continue; }
  warnings=$(groff -k -man -ww -z -Tutf8 "$page" 2>&1)  # -k: the pages are UTF-8, as man reads them
  [ -z "$warnings" ] || { echo "brimvale.1 ${lang:-en}: $warnings" >&2; fail=1; }
  case $lang in
    de) heading=BESCHREIBUNG ;;
    fr) heading=FICHIERS ;;
    *) heading=DESCRIPTION ;;
  esac
  grep -qx "\.SH $heading" "$page" || { echo "brimvale.1 ${lang:-en}: no $heading" >&2; fail=1; }
done
[ $fail -eq 0 ] && echo "install layout ok"
exit $fail
