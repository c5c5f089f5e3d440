#!/usr/bin/env bash
# cmake --install into a staging folder (DESTDIR, prefix /usr) puts the program, its icons, the
# launcher, the read-me and the autostart entry in place, the launchers pointing at the program
# and starting it in the read-me's folder. Usage: bash install_layout.sh <brimvale> <tests build dir>
set -euo pipefail
top=$(cd "$2/.." && pwd)
stage=$(mktemp -d /tmp/brimvale-install.XXXXXX)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$top" --prefix /usr >"$stage.log" 2>&1 || { cat "$stage.log"; exit 1; }
rm -f "$stage.log"

fail=0
need() { [ -e "$stage$1" ] || { echo "missing $1" >&2; fail=1; }; }
need /usr/bin/brimvale
need /usr/share/doc/brimvale/readme.txt
for size in 16 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/brimvale.png
  need "$icon"
  [ -e "$stage$icon" ] && [ "$(identify -format '%wx%h' "$stage$icon")" != "${size}x${size}" ] &&
    { echo "$icon is not ${size}x${size}" >&2; fail=1; }
done
for entry in /usr/share/applications/brimvale.desktop /etc/xdg/autostart/brimvale.desktop; do
  need "$entry"
  [ -e "$stage$entry" ] || continue
  grep -qx 'Exec="/usr/bin/brimvale"' "$stage$entry" || { echo "$entry: wrong Exec" >&2; fail=1; }
  grep -qx 'Path=/usr/share/doc/brimvale' "$stage$entry" || { echo "$entry: wrong Path" >&2; fail=1; }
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
  desktop-file-validate "$stage$entry" || { echo "$entry: desktop-file-validate failed" >&2; fail=1; }
done
[ $fail -eq 0 ] && echo "install layout ok"
exit $fail
