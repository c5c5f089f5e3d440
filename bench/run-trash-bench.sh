#!/usr/bin/env bash
# Benchmarks the trash deletion engine against rm -rf, trash-cli and BleachBit, and the cost of
# the cached item count, on a loop-mounted ext4 image made without discard (the machine's own
# disk may discard every freed block inside unlink, which would bury every difference).
#
#   sudo bench/run-trash-bench.sh [--quick] [--rounds N] [--only flat|nested|chain|query]
#                                 [--contenders LIST] [--flat N] [--thumbs N]
#
# Needs root (mount), and trash-cli and bleachbit when they are among the contenders. BUILD_DIR
# picks the build directory (default build-bench). IMAGE_DIR is where the 4 GiB sparse image goes: /dev/shm by default when
# it has room (about 1.5 GiB gets written), so the image's own writes never wait on a real disk
# shared with other work; /var/tmp otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run as root: the benchmark mounts a loop image" >&2; exit 1; }
# Peers are needed only when they run.
contenders="ours,thumbs,rm -rf,trash-cli,bleachbit"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = --contenders ] && contenders=${args[i + 1]:-}
done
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
  [ "${avail:-0}" -gt $((3 * 1024 * 1024)) ] && image_dir=/dev/shm
fi
scratch=$(mktemp -d "$image_dir/trash-bench.XXXXXX")
echo "image in $image_dir; load average $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
mnt="$scratch/mnt"
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$mnt"
truncate -s 4G "$scratch/img"
mkfs.ext4 -q -F -i 8192 -E nodiscard "$scratch/img"
mount -o loop "$scratch/img" "$mnt"
mkdir "$mnt/work"

"$build/bench/trash_bench" "$mnt/work" "$@"
