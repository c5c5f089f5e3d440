#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built package with apt into a fresh, minimal Debian 12 root and checks it as a
# newcomer would meet it: its dependencies come with it, the program answers --version, the
# manual page is found, the desktop files are where the desktop looks; then purges it and checks
# that none of its files is left and that nothing in the users' homes was touched; last, on a
# system that leaves /usr/share/doc out (dpkg path-exclude, as minimal and container images do),
# the launchers still start the program through GLib, in the read-me's folder.
# Run as root after `bash scripts/dev.sh package` (a few minutes; the first run also makes the
# root with debootstrap):  bash tests/package/fresh-install.sh [dist/brimvale_2.0-1_amd64.deb]
set -euo pipefail
cd "$(dirname "$0")/../.."

deb=${1:-$(ls dist/brimvale_*.deb 2>/dev/null | grep -v dbgsym | tail -n1 || true)}
[ -n "$deb" ] && [ -f "$deb" ] || { echo "no package: run bash scripts/dev.sh package first" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "needs root (chroot, mounts)" >&2; exit 2; }

# A minimal Debian 12 root, made once and kept: the one the shared fresh-check made if there is
# one, else our own, made the same way.
base=/tmp/fresh-debian12-base
if [ ! -f "$base/.ok" ]; then
  base=/tmp/brimvale-debian12-base
  if [ ! -f "$base/.ok" ]; then
    command -v debootstrap >/dev/null ||
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
    mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list)
    rm -rf "$base"
    echo "making a minimal Debian 12 root (a few minutes)..." >&2
    debootstrap --variant=minbase bookworm "$base" "$mirror" >/tmp/brimvale-debootstrap.log 2>&1 ||
      { echo "debootstrap failed: /tmp/brimvale-debootstrap.log" >&2; exit 2; }
    touch "$base/.ok"
  fi
fi

root=$(mktemp -d /tmp/brimvale-fresh.XXXXXX)
launched=()
# Never delete while anything is still mounted inside the root: a /dev or /sys bind that would
# not unmount would take the machine's own with it. A lazy unmount detaches even a busy one, and
# rm stays on the root's own file system whatever happens.
cleanup() {
  [ "$BASHPID" = "$$" ] || return 0  # not in a subshell that inherited the trap
  local pid m
  # Only a launched program still running there: its number may have gone to another process.
  for pid in "${launched[@]}"; do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$root/usr/bin/brimvale" ] && kill "$pid" 2>/dev/null
  done
  for m in sys dev proc; do
    umount -R "$root/$m" 2>/dev/null || umount -R -l "$root/$m" 2>/dev/null || true
  done
  if grep -qE " $root(/| )" /proc/self/mounts; then
    echo "mounts left under $root; not deleting it" >&2
    return
  fi
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
cp "$deb" "$root/tmp/"
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$1"
}

fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }
pkg=$(basename "$deb")

# man-db is the system's, not the package's: the check is that man finds the page.
in_root "apt-get update -qq && apt-get install -y -qq --no-install-recommends man-db >/dev/null"

# A user with options, a recent list and a full trash: the package must leave them alone.
in_root 'useradd -m ada &&
  mkdir -p /home/ada/.config/Larchmoor /home/ada/.local/share/Trash/files /home/ada/.local/share/Trash/info &&
  printf "Windows Registry Editor Version 5.00\r\n" >/home/ada/.config/Larchmoor/Brimvale.reg &&
  echo "<xbel version=\"1.0\"/>" >/home/ada/.local/share/recently-used.xbel &&
  echo kept >/home/ada/.local/share/Trash/files/note.txt &&
  printf "[Trash Info]\nPath=/home/ada/note.txt\nDeletionDate=2026-01-01T00:00:00\n" \
    >/home/ada/.local/share/Trash/info/note.txt.trashinfo &&
  chown -R ada: /home/ada'
homes() { in_root 'cd /home && find . -printf "%p %m %u %s %T@\n" | sort && find . -type f -exec md5sum {} + | sort'; }
homes_before=$(homes)
packages_before=$(in_root "dpkg-query -W -f='\${Package}\n' | sort")

in_root "apt-get install -y -q --no-install-recommends /tmp/$pkg" >"$root.apt.log" 2>&1 ||
  { cat "$root.apt.log"; rm -f "$root.apt.log"; bad "apt could not install $pkg"; exit 1; }
rm -f "$root.apt.log"

# Every dependency is installed, and it came with the package (the fresh root lacked it).
packages_after=$(in_root "dpkg-query -W -f='\${db:Status-Abbrev}\${Package}\n' | sed -n 's/^ii *//p' | sort")
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/:any//; s/ //g' | sed '/^$/d')
for dep in $depends; do
  grep -qx "$dep" <<<"$packages_after" || bad "dependency $dep not installed"
done
for dep in qt6-wayland xdg-utils libqt6widgets6 libcanberra0; do
  grep -qx "$dep" <<<"$packages_before" && bad "$dep was in the fresh root already, so proves nothing"
  grep -qx "$dep" <<<"$packages_after" || bad "$dep did not come with the package"
done
in_root "apt-get check -qq" || bad "broken dependencies after installing"

# The program starts and answers, with no display and no bus.
if version=$(in_root "timeout 20 brimvale --version" 2>&1); then
  [ "$version" = "Brimvale 2.0" ] || bad "brimvale --version printed: $version"
else
  bad "brimvale --version failed: $version"
fi

page=$(in_root "man -w brimvale" 2>&1) || bad "man -w brimvale: $page"
[ "$page" = /usr/share/man/man1/brimvale.1.gz ] || bad "manual page at: $page"
in_root "man -P cat brimvale 2>&1 | grep -Eq 'turn +that +off'" || bad "man brimvale does not show the page"

for file in /usr/bin/brimvale /etc/xdg/autostart/brimvale.desktop \
  /usr/share/applications/example.larchmoor.Brimvale.desktop \
  /usr/share/metainfo/example.larchmoor.Brimvale.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/brimvale.png /usr/share/doc/brimvale/readme.txt \
  /usr/share/doc/brimvale/copyright; do
  [ -e "$root$file" ] || bad "$file not installed"
done
installed=$(in_root "dpkg -L brimvale")

in_root "apt-get purge -y -q brimvale" >/dev/null 2>&1 || bad "apt could not purge brimvale"
in_root "dpkg-query -W -f='\${db:Status-Abbrev}' brimvale 2>/dev/null | grep -q ." &&
  bad "brimvale still known to dpkg: $(in_root "dpkg -l brimvale | tail -n1")"
# Nothing of the package is left: a path that survives must belong to another package (shared
# folders such as /usr/share/icons).
while read -r path; do
  [ "$path" = /. ] && continue
  [ -e "$root$path" ] || [ -L "$root$path" ] || continue
  in_root "dpkg-query -S '$path'" >/dev/null 2>&1 && continue
  bad "left after purge: $path"
done <<<"$installed"
[ "$(homes)" = "$homes_before" ] || bad "the package changed files in /home"

# Without /usr/share/doc. GLib's launcher (gio, as the desktops use it) changes to the entry's
# Path= before it starts the program, and refuses to start it when that folder is missing.
in_root 'mkdir -p /etc/dpkg/dpkg.cfg.d && echo "path-exclude=/usr/share/doc/*" >/etc/dpkg/dpkg.cfg.d/no-doc'
in_root "apt-get install -y -q --no-install-recommends libglib2.0-bin /tmp/$pkg" >"$root.apt.log" 2>&1 ||
  { cat "$root.apt.log"; bad "apt could not install $pkg without /usr/share/doc"; }
rm -f "$root.apt.log"
[ -e "$root/usr/share/doc/brimvale" ] && bad "/usr/share/doc/brimvale installed despite the path-exclude"
# The program started by a launcher, found by a mark in its environment; prints its pid.
launched_pid() {
  local pid
  for pid in $(pgrep -x brimvale); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$root/usr/bin/brimvale" ] || continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "BRIMVALE_FRESH_LAUNCH=$1" && { echo "$pid"; return 0; }
  done
  return 1
}
# A process that ended but whose parent has not collected it yet counts as ended.
running() { [ -e "/proc/$1" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }
for entry in /usr/share/applications/example.larchmoor.Brimvale.desktop /etc/xdg/autostart/brimvale.desktop; do
  mark=$$-$RANDOM
  # The program keeps what gio hands it as output, so that goes to a file, not to a pipe this
  # script would wait on until the program ends.
  in_root "mkdir -p -m 700 /tmp/run && cd / && XDG_RUNTIME_DIR=/tmp/run QT_QPA_PLATFORM=offscreen \
    BRIMVALE_FRESH_LAUNCH=$mark timeout 20 gio launch $entry </dev/null >/tmp/launch.log 2>&1" ||
    { bad "gio launch $entry: $(cat "$root/tmp/launch.log")"; continue; }
  pid=
  for _ in $(seq 100); do pid=$(launched_pid "$mark") && break; sleep 0.1; done
  [ -n "$pid" ] || { bad "$entry started no program"; continue; }
  launched+=("$pid")
  cwd=$(readlink "/proc/$pid/cwd")
  [ "$cwd" = "$root/usr/share/brimvale" ] || bad "$entry started the program in ${cwd#"$root"}"
  [ -f "$cwd/readme.txt" ] || bad "no readme.txt where $entry starts the program"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do running "$pid" || break; sleep 0.1; done
  running "$pid" && bad "the program $entry started did not end on SIGTERM"
done

[ $fail -eq 0 ] && echo "fresh install ok: $pkg installed with its dependencies, ran, purged without a trace, started from its launchers without /usr/share/doc"
exit $fail
