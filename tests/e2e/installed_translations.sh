#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed launcher and AppStream metadata carry every language of po/LINGUAS: the
# launcher's name, comment and each of its five actions, the metadata's summary and description
# (install_layout.sh validates both files). Usage: bash installed_translations.sh <brimvale> <tests build dir>
set -euo pipefail
top=$(cd "$2/.." && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(mktemp -d /tmp/brimvale-install-l10n.XXXXXX)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$top" --prefix /usr >"$stage/install.log" 2>&1 ||
  { cat "$stage/install.log"; exit 1; }

id=example.larchmoor.Brimvale
launcher=$stage/usr/share/applications/$id.desktop
metainfo=$stage/usr/share/metainfo/$id.metainfo.xml
fail=0
# The value of KEY in the launcher's GROUP.
value() { sed -n "/^\[$1\]/,/^\[/p" "$launcher" | sed -n "s/^$2=//p"; }
for lang in $(cat "$src/po/LINGUAS"); do
  for key in Name Comment GenericName Keywords; do
    [ -n "$(value 'Desktop Entry' "$key\\[$lang\\]")" ] || { echo "launcher: no $key[$lang]" >&2; fail=1; }
  done
  for action in EmptyRecent EmptyBin EmptyBoth Options Exit; do
    [ -n "$(value "Desktop Action $action" "Name\\[$lang\\]")" ] ||
      { echo "launcher: action $action has no name in $lang" >&2; fail=1; }
  done
  for element in summary p li; do
    grep -q "<$element xml:lang=\"$lang\">" "$metainfo" ||
      { echo "metainfo: no <$element> in $lang" >&2; fail=1; }
  done
done
# The autostart entry is the same launcher.
cmp -s "$launcher" "$stage/etc/xdg/autostart/brimvale.desktop" ||
  { echo "autostart entry differs from the launcher" >&2; fail=1; }
[ $fail -eq 0 ] && echo "launcher and metadata translated into $(wc -w <"$src/po/LINGUAS") languages"
exit $fail
