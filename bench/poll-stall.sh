#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The event loop's longest stall during the trash poll, a trashing of many files and an empty,
# on a loop-mounted ext4 image without discard (an emptied folder stays large on ext4, the
# hardest case for the poll), in /dev/shm.
#
#   sudo bench/poll-stall.sh [items, default 1000000] [trashed, default 100000]
#
# BUILD_DIR picks the build directory (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run as root: the benchmark mounts a loop image" >&2; exit 1; }
items=${1:-1000000}
trashed=${2:-100000}
build=${BUILD_DIR:-build}
cmake --build "$build" --target poll_stall_bench >/dev/null
work=$(mktemp -d /tmp/poll-stall.XXXXXX)
image=/dev/shm/poll-stall-$$.img
cleanup() {
  mountpoint -q "$work/mnt" && umount "$work/mnt"
  rm -f "$image"
  rmdir "$work/mnt" "$work" 2>/dev/null || true
}
trap cleanup EXIT
mkdir "$work/mnt"
# Every item and .trashinfo is an empty file: inodes only, no data blocks.
truncate -s 3G "$image"
mkfs.ext4 -q -F -N $(( (items + trashed) * 2 + 100000 )) -E nodiscard "$image"
mount -o loop "$image" "$work/mnt"
"$build/bench/poll_stall_bench" "$work/mnt" "$items" "$trashed"
