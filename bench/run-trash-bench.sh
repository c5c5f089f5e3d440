#!/usr/bin/env bash
# Benchmarks the trash deletion engine against rm -rf, trash-cli and BleachBit, and the cost of
# the cached item count, on a loop-mounted ext4 image made without discard (the machine's own
# disk may discard every freed block inside unlink, which would bury every difference).
#
#   sudo bench/run-trash-bench.sh [--quick] [--rounds N] [--only flat|nested|chain|query]
#                                 [--contenders LIST] [--flat N] [--thumbs N]
#
# Needs root (mount), and trash-cli and bleachbit when they are among the contenders. BUILD_DIR
# picks the build directory (default build-bench). IMAGE_DIR is where the sparse image goes (4 GiB;
# about 10 GiB per million flat items beyond 200,000): /dev/shm by default when it has room (about
# 1.5 GiB gets written for the defaults, 9 GiB for --flat 1000000), so the image's own writes never
# wait on a real disk shared with other work; /var/tmp otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run as root: the benchmark mounts a loop image" >&2; exit 1; }
# Peers are needed only when they run.
contenders="ours,thumbs,rm -rf,trash-cli,bleachbit"
args=("$@")
flat=100000
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = --contenders ] && contenders=${args[i + 1]:-}
  [ "${args[i]}" = --flat ] && flat=${args[i + 1]:-100000}
done
# The image: 4 GiB with an inode per 8 KiB, unless the flat trash needs more. Each flat item is
# two files (the item and its .trashinfo), a 4 KiB block each; the thumbnail cache, the other
# shapes and the journal fit in the rest.
image_gib=4
inode_opt=(-i 8192)
if [ "$flat" -gt 200000 ]; then
  image_gib=$(( (flat * 2 * 5 + 1024 * 1024 - 1) / (1024 * 1024) + 2 ))
  inode_opt=(-N $(( flat * 2 + 200000 )))
fi
tools=(mkfs.ext4)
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
echo "${image_gib} GiB image in $image_dir; load average $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
mnt="$scratch/mnt"
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$mnt"
truncate -s "${image_gib}G" "$scratch/img"
mkfs.ext4 -q -F "${inode_opt[@]}" -E nodiscard "$scratch/img"
mount -o loop "$scratch/img" "$mnt"
mkdir "$mnt/work"

"$build/bench/trash_bench" "$mnt/work" "$@"
