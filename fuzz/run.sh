#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a fuzz target (clang, libFuzzer, ASan, UBSan) and runs it.
# Usage: fuzz/run.sh [reg|thumb] [seconds, default 240] [more libFuzzer options...]
# Without a target name the .reg parser is fuzzed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
target=reg
case "${1:-}" in reg | thumb) target=$1; shift ;; esac
out=${BRIMVALE_FUZZ_DIR:-$root/build-fuzz-$target}
seconds=${1:-240}
shift || true
mkdir -p "$out/corpus"
if [ "$target" = reg ]; then
  # Qt is built position-independent, so code using it must be too (-fPIC).
  clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    $(pkg-config --cflags Qt6Core) -I"$root/src" \
    "$here/reg_format_fuzz.cpp" "$root/src/store/reg_format.cpp" \
    $(pkg-config --libs Qt6Core) -o "$out/reg_format_fuzz"
  binary=$out/reg_format_fuzz dict=$here/reg.dict seeds=$here/corpus max_len=8192
else
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$root/src" \
    "$here/thumb_png_fuzz.cpp" "$root/src/trash/thumb_png.cpp" -lz -o "$out/thumb_png_fuzz"
  # Long enough for text chunks beyond the first 4 KiB.
  binary=$out/thumb_png_fuzz dict=$here/thumb.dict seeds=$here/corpus-thumb max_len=16384
fi
# New inputs go to $out/corpus; the seeds are only read.
exec "$binary" -max_total_time="$seconds" -max_len="$max_len" -dict="$dict" \
  -print_final_stats=1 -artifact_prefix="$out/" "$@" "$out/corpus" "$seeds"
