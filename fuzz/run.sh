#!/usr/bin/env bash
# Builds the .reg parser fuzz target (clang, libFuzzer, ASan, UBSan) and runs it.
# Usage: fuzz/run.sh [seconds, default 240] [more libFuzzer options...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${BRIMVALE_FUZZ_DIR:-$root/build-fuzz-reg}
seconds=${1:-240}
shift || true
mkdir -p "$out/corpus"
# Qt is built position-independent, so code using it must be too (-fPIC).
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
  $(pkg-config --cflags Qt6Core) -I"$root/src" \
  "$here/reg_format_fuzz.cpp" "$root/src/platform/reg_format.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/reg_format_fuzz"
# New inputs go to $out/corpus; the seeds in fuzz/corpus are only read.
exec "$out/reg_format_fuzz" -max_total_time="$seconds" -max_len=8192 -dict="$here/reg.dict" \
  -print_final_stats=1 -artifact_prefix="$out/" "$@" "$out/corpus" "$here/corpus"
