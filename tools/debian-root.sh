# Shared by tools/fresh-machine-check and tools/second-platform: makes a
# minimal Debian root of a given release with debootstrap, mounts the kernel
# file systems a booted machine has inside it, and takes everything down
# again. Source it (as root); it defines functions and changes nothing on its
# own.

root_say() { printf '%s: %s\n' "${ROOT_TOOL:-debian-root}" "$*" >&2; }

# The Debian mirror that apt uses on this machine, from its deb822 sources
# (or the one-line sources.list): the first archive that is not the security
# one. deb.debian.org when apt names none.
host_debian_mirror() {
  local uri
  uri=$(host_apt_uris | grep -v -- '-security' | head -n 1)
  echo "${uri:-http://deb.debian.org/debian}"
}

# The security archive beside it: the one apt names, or the same host's
# debian-security.
host_debian_security_mirror() { # mirror
  local uri
  uri=$(host_apt_uris | grep -- '-security' | head -n 1)
  echo "${uri:-${1%/debian}/debian-security}"
}

# The archives that apt's sources name, one a line, in their order (the
# URIs fields of the deb822 files, then the one-line entries).
host_apt_uris() {
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/^URIs:/ { for (i = 2; i <= NF; i++) print $i }'
  awk '$1 == "deb" { print ($2 ~ /^\[/ ? $3 : $2) }' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
}

# debootstrap, from this machine's own release, when it is not installed.
ensure_debootstrap() {
  command -v debootstrap >/dev/null 2>&1 && return 0
  root_say "installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >&2 ||
    { root_say "cannot install debootstrap"; return 1; }
}

ROOT_MOUNTS=()
mount_in() { # root, mount args... (the last argument is the path inside root)
  local root=$1; shift
  local target=$root${*: -1}
  mkdir -p "$target"
  mount "${@:1:$#-1}" "$target"
  ROOT_MOUNTS+=("$target")
}

# The kernel file systems a booted machine has, for the time of one command.
mount_system() { # root
  mount_in "$1" -t proc proc /proc
  mount_in "$1" -t sysfs sysfs /sys
  mount_in "$1" --bind /dev /dev
  mount_in "$1" --bind /dev/pts /dev/pts
  mount_in "$1" -t tmpfs tmpfs /dev/shm
  mount_in "$1" -t tmpfs tmpfs /run
  mount_in "$1" -t tmpfs tmpfs /tmp
}

# Ends what is still running inside root (Xvfb, wineserver, the NTP servers):
# asked first, then killed; then unmounts everything in reverse order. A
# process is inside when its root is the same directory (device and inode):
# inside a chroot the kernel names a root outside it by its path from the
# machine's own root, so a root of the same path on the host, or in another
# root, would look alike by name.
unmount_all() { # [root]
  local root=${1:-} p i left
  if [ -n "$root" ]; then
    root=$(readlink -f "$root")
    for signal in TERM KILL; do
      left=0
      for p in /proc/[0-9]*; do
        if [ "$p/root" -ef "$root" ]; then
          kill "-$signal" "${p#/proc/}" 2>/dev/null && left=1
        fi
      done
      [ $left = 0 ] && break
      for i in $(seq 20); do
        left=0
        for p in /proc/[0-9]*; do
          [ "$p/root" -ef "$root" ] && { left=1; break; }
        done
        [ $left = 0 ] && break
        sleep 0.25
      done
    done
  fi
  for ((i = ${#ROOT_MOUNTS[@]} - 1; i >= 0; i--)); do
    umount "${ROOT_MOUNTS[i]}" || umount -l "${ROOT_MOUNTS[i]}" || root_say "could not unmount ${ROOT_MOUNTS[i]}"
  done
  ROOT_MOUNTS=()
}

# The sources of a release: the release and its updates from the mirror, its
# security updates beside them.
write_debian_sources() { # root, suite, mirror, security mirror
  rm -f "$1/etc/apt/sources.list"
  cat >"$1/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $3
Suites: $2 $2-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $4
Suites: $2-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
}

# Makes a minimal root of the release at dir (anew: whatever was there is
# removed) and installs the packages named, from its own sources. The kernel
# file systems are mounted for the install only.
make_debian_root() { # dir, suite, mirror, security mirror, packages...
  local dir=$1 suite=$2 mirror=$3 security=$4; shift 4
  root_say "making a Debian $suite root at $dir from $mirror"
  ensure_debootstrap || return 1
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  debootstrap --variant=minbase "$suite" "$dir" "$mirror" >&2
  write_debian_sources "$dir" "$suite" "$mirror" "$security"
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$dir/etc/hosts"
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  mount_system "$dir"
  local status=0
  {
    chroot "$dir" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 &&
      if [ $# -gt 0 ]; then
        chroot "$dir" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@" >&2
      fi
  } || status=$?
  unmount_all "$dir"
  return $status
}

# Runs a command as root inside root with the environment of a fresh login
# and no terminal, in a session of its own; extra NAME=VALUE words before the
# command are added to that environment.
run_in_root() { # root, [NAME=VALUE...], command...
  local root=$1; shift
  setsid -w chroot "$root" env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" </dev/null
}
