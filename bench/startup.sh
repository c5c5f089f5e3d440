#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and idle memory of brimvale beside a bare Qt program with one hidden window,
# both from the same build. Usage: bench/startup.sh [build-dir] [runs] [platform]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-7}
platform=${3:-offscreen}
cmake --build "$build" --target brimvale bare_qt_bench >/dev/null
echo "build type: $(grep -m1 '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt" | cut -d= -f2)"
exec python3 "$here/startup_probe.py" --runs "$runs" --platform "$platform" \
  "$build/brimvale" "$build/bench/bare_qt_bench"
