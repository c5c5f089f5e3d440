#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmarks the trash deletion engine against the floor (a bare deleter of the same data),
# rm -rf, trash-cli and BleachBit, and the cost of the cached item count, on a loop-mounted image
# made without discard (the machine's own disk may discard every freed block inside unlink, which
# would bury every difference), or on tmpfs.
#
#   sudo bench/run-trash-bench.sh [--fs ext4|tmpfs|xfs|btrfs] [--quick] [--rounds N]
#                                 [--only flat,nested,tree,chain,query] [--contenders LIST]
#                                 [--flat N] [--thumbs N] [--baseline PROGRAM]
#
# Contenders are ours, the floor and rm -rf unless told. --baseline names another build's
# trash_bench, whose engine runs as the contender "before". Needs root (mount), mkfs.xfs / mkfs.btrfs for those file systems, and trash-cli and bleachbit
# when they are among the contenders. BUILD_DIR
# picks the build directory (default build-bench). IMAGE_DIR is where the sparse image goes (4 GiB;
# about 10 GiB per million flat items beyond 200,000): /dev/shm by default when it has room (about
# 1.5 GiB gets written for the defaults, 9 GiB for --flat 1000000), so the image's own writes never
# wait on a real disk shared with other work; /var/tmp otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run as root: the benchmark mounts a loop image" >&2; exit 1; }
# Peers are needed only when they run.
contenders="ours,floor,rm -rf"
fs=ext4
baseline=
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --fs) fs=${2:-}; shift 2 ;;
    --contenders) contenders=${2:-}; shift 2 ;;
    --baseline) baseline=${2:-}; shift 2 ;;
    --flat) flat=${2:-100000}; args+=(--flat "$flat"); shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
flat=${flat:-100000}
if [ -n "$baseline" ]; then
  baseline=$(realpath "$baseline")
  [[ ",$contenders," == *,before,* ]] || contenders="${contenders/ours/ours,before}"
fi
case "$fs" in ext4|tmpfs|xfs|btrfs) ;; *) echo "--fs: ext4, tmpfs, xfs or btrfs" >&2; exit 2 ;; esac
# The image: 4 GiB with an inode per 8 KiB, unless the flat trash needs more. Each flat item is
# two files (the item and its .trashinfo), a 4 KiB block each; the thumbnail cache, the other
# shapes and the journal fit in the rest.
image_gib=4
inode_opt=(-i 8192)
if [ "$flat" -gt 200000 ]; then
  image_gib=$(( (flat * 2 * 5 + 1024 * 1024 - 1) / (1024 * 1024) + 2 ))
  inode_opt=(-N $(( flat * 2 + 200000 )))
fi
tools=()
[ "$fs" = tmpfs ] || tools+=("mkfs.$fs")
[[ ",$contenders," == *,trash-cli,* ]] && tools+=(trash-empty)
[[ ",$contenders," == *,bleachbit,* ]] && tools+=(bleachbit)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target trash_bench -j2 >/dev/null

image_dir=${IMAGE_DIR:-}
if [ -z "$image_dir" ]; then
  image_dir=/var/tmp
  avail=$(df --output=avail -k /dev/shm 2>/dev/null | tail -1 || echo 0)
  [ "${avail:-0}" -gt $(( (image_gib - 1) * 1024 * 1024 )) ] && image_dir=/dev/shm
fi
scratch=$(mktemp -d "$image_dir/trash-bench.XXXXXX")
echo "$fs: ${image_gib} GiB image in $image_dir; load average $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
mnt="$scratch/mnt"
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  # Never into a file system still mounted there: a busy unmount is retried, then left alone.
  for _ in 1 2 3 4 5; do mountpoint -q "$mnt" || break; sleep 1; umount "$mnt" 2>/dev/null; done
  if mountpoint -q "$mnt"; then
    echo "$mnt still mounted: left in place" >&2
  else
    rm -rf --one-file-system "$scratch" 2>/dev/null || { sleep 1; rm -rf --one-file-system "$scratch"; }
  fi
}
trap cleanup EXIT
mkdir "$mnt"
case "$fs" in
  tmpfs) mount -t tmpfs -o "size=${image_gib}g,nr_inodes=0" none "$mnt" ;;
  *)
    truncate -s "${image_gib}G" "$scratch/img"
    case "$fs" in
      ext4) mkfs.ext4 -q -F "${inode_opt[@]}" -E nodiscard "$scratch/img"; opts=loop ;;
      xfs) mkfs.xfs -q -f -K "$scratch/img"; opts=loop ;;
      btrfs) mkfs.btrfs -q -f -K "$scratch/img"; opts=loop,nodiscard ;;
    esac
    mount -o "$opts" "$scratch/img" "$mnt"
    ;;
esac
mkdir "$mnt/work"

extra=()
[ -n "$baseline" ] && extra+=(--baseline "$baseline")
"$build/bench/trash_bench" "$mnt/work" --contenders "$contenders" "${extra[@]}" "${args[@]}"
