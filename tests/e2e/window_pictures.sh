#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the options window, the About box, the question and the progress window in each
# shipped language, under a dark and a high-contrast palette and at twice the size, drawn by a
# private X server, for a look by eye: saved under <build-dir>/pictures/<language>-<theme>/.
# Checks that each picture is there, not blank, and of the fixed windows' sizes.
# Usage: window_pictures.sh <path-to-brimvale> <build-dir>
set -u
build=$(readlink -f "${2:?build dir}")
program="$build/window_pictures_test"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
e2e_need Xvfb identify
e2e_built "$program" window_pictures_test
e2e_home pictures
e2e_no_bus
e2e_xvfb
e2e_failures=0
out="$build/pictures"
rm -rf "$out"

# language theme scale
runs=()
for lang in de fr es it pt_BR pl ru nl ja zh_CN; do runs+=("$lang light 1"); done
runs+=("en light 1" "en dark 1" "en contrast 1" "en light 2" "de dark 2" "ja contrast 2")

for run in "${runs[@]}"; do
  read -r lang theme scale <<<"$run"
  name="$lang-$theme"
  [ "$scale" = 1 ] || name="$name-${scale}x"
  mkdir -p "$out/$name"
  LANGUAGE="$lang" LANG=C.UTF-8 QT_SCALE_FACTOR="$scale" BRIMVALE_PICTURES="$out/$name" \
    BRIMVALE_PICTURES_THEME="$theme" timeout 60 "$program" --gtest_brief=1 >"$out/$name/log" 2>&1 ||
    { e2e_fail "$name: picture program failed"; cat "$out/$name/log" >&2; continue; }
  for shot in options about question progress; do
    file="$out/$name/$shot.png"
    [ -s "$file" ] || { e2e_fail "$name: no $shot picture"; continue; }
    [ "$(identify -format '%k' "$file")" -gt 8 ] || e2e_fail "$name: $shot picture looks blank"
  done
  size=$(identify -format '%wx%h' "$out/$name/about.png" 2>/dev/null)
  [ "$size" = "$((281 * scale))x$((189 * scale))" ] || e2e_fail "$name: About box $size"
  width=$(identify -format '%w' "$out/$name/options.png" 2>/dev/null)
  [ "$width" = "$((226 * scale))" ] || e2e_fail "$name: options window $width wide"
  grep -q "^language: ${lang/en/}$" "$out/$name/log" || e2e_fail "$name: language not loaded"
  grep '^link colour' "$out/$name/log"
done
[ "$e2e_failures" = 0 ] && echo "ok: ${#runs[@]} sets of pictures in $out"
exit "$e2e_failures"
