# Shared by tools/test, tools/run and the measuring tools (tools/bench,
# tools/measure-app, tools/measure-dialogs, tools/soak): installs what is
# missing, prepares the project-local Wine prefix, builds both trees, provides
# an X display, runs processes without the right to set the host's clock,
# starts the tests' NTP servers on loopback, and gives the measuring tools
# their set-up and their readings of a process. Source it; it defines
# functions and changes nothing on its own.

say() { printf '%s\n' "$*" >&2; }

QUENMO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUENMO_BUILD=${QUENMO_BUILD:-$QUENMO_ROOT/build}
export WINEPREFIX=${WINEPREFIX:-$QUENMO_BUILD/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml="
# The program's users run a Japanese Windows: message boxes and the system
# font then draw kanji. LANG names the locale only once the C library has it
# (ensure_japanese_locale makes it): a LANG that names a missing locale makes
# every perl program, apt's among them, warn "Setting locale failed".
QUENMO_LANG=ja_JP.UTF-8
japanese_locale_exists() { locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; }
if japanese_locale_exists; then export LANG=$QUENMO_LANG; fi

# The time zone, in the POSIX form, which both sides read alike: Wine takes
# its zone from the host's TZ, and it also hands TZ on to the Windows
# environment, where the run-time library's local calendar (_localtime64_s,
# used for the NTP report) reads it in the form "JST-9" only. Given
# "Asia/Tokyo" that calendar falls back to UTC, nine hours away from
# GetLocalTime. A zone file ends with its rule in that form, so a name such
# as Asia/Tokyo becomes what its file says.
posix_time_zone() { # TZ value
  local name=${1#:} file
  case $name in
    */*) file=/usr/share/zoneinfo/$name ;;
    *) echo "$name"; return 0 ;;
  esac
  [ -f "$file" ] && tail -n 1 "$file" | grep -q . && { tail -n 1 "$file"; return 0; }
  say "unknown time zone: $name"; return 1
}
if [ "${QUENMO_HOST_TIME_ZONE:-0}" = 1 ]; then
  # tools/run: the machine's own zone, which Wine and the run-time library
  # both read from the system when TZ is unset, or the one TZ names.
  if [ -n "${TZ:-}" ]; then TZ=$(posix_time_zone "$TZ") && export TZ || exit 1; fi
else
  # The tests and measurements: Japan's time (UTC+9, no daylight saving),
  # the program's users' zone, whatever the machine's.
  export TZ=${TZ:-JST-9}
fi

QUENMO_PACKAGES=(cmake g++ make googletest locales
  g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth imagemagick fonts-ipafont-gothic
  chrony faketime ntpsec-ntpdig netbase)
# Fuzzing (tools/test, tools/fuzz): Debian's clang; libFuzzer and the
# sanitizer run-times are in libclang-rt-dev, which clang only recommends.
# The release package (tools/package) is a zip.
QUENMO_PACKAGES+=(clang libclang-rt-dev zip)
# tools/test checks every C++ source against .clang-format.
QUENMO_PACKAGES+=(clang-format)
# Two monitors for the tests of tests/monitors (tools/with-monitors): Xorg
# with the dummy video driver has an output and a CRTC per monitor, xrandr
# sets their modes and places, and 32-bit Wine reads them through RandR,
# whose 32-bit library Wine only loads at run time: without it Wine sees one
# monitor whatever the server says.
QUENMO_PACKAGES+=(xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils libxrandr2:i386)

# Runs a command in place of the calling shell without the capability to set
# the host's clock (CAP_SYS_TIME), for it and everything it starts: out of
# the bounding set, so nothing can gain it back, and out of the inheritable
# set. Every Wine program can reach SetLocalTime (the NTP dialog's
# correction does), and the NTP servers run as root; each of them starts
# through here. Call it last in a script or inside ( ... ).
exec_without_clock_rights() {
  if [ "$(id -u)" = 0 ]; then
    exec setpriv --bounding-set -sys_time --inh-caps -sys_time -- "$@"
  else
    # Without root there is no such capability to drop (and no right to
    # change the bounding set); no-new-privs keeps a set-user-id program
    # from bringing it back.
    exec setpriv --no-new-privs --inh-caps -sys_time -- "$@"
  fi
}
without_clock_rights() { (exec_without_clock_rights "$@"); }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else return 1
  fi
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Installs the Debian packages that are missing; a second run installs nothing.
ensure_packages() {
  local missing=() p
  for p in "${QUENMO_PACKAGES[@]}"; do
    package_installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null 2>&1; then
    say "missing packages and no apt-get to install them: ${missing[*]}"; exit 1
  fi
  say "installing: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386 || { say "cannot add the i386 architecture (need root or sudo)"; exit 1; }
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 ||
    { say "apt-get update failed (need root or sudo and a package mirror)"; exit 1; }
  # No service may start from the install: chrony's would set this machine's
  # clock. Debian's policy hook (exit 101: "not allowed") says so to every
  # package's start-up script, for the length of the install only.
  local policy=/usr/sbin/policy-rc.d guard=
  if [ ! -e "$policy" ]; then
    guard=$policy
    printf '#!/bin/sh\nexit 101\n' | as_root tee "$policy" >/dev/null && as_root chmod 755 "$policy"
  fi
  local installed=0
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2 ||
    installed=$?
  [ -n "$guard" ] && as_root rm -f "$guard"
  # Nor at the next boot: the tests start chronyd themselves, as a server only.
  if [ -d /run/systemd/system ] && command -v systemctl >/dev/null 2>&1; then
    as_root systemctl disable --now chrony >/dev/null 2>&1 || true
  fi
  if [ "$installed" -ne 0 ]; then
    for p in "${missing[@]}"; do
      package_installed "$p" || say "could not install package: $p"
    done
    exit 1
  fi
}

# Wine takes its locale from LANG, but only a locale that the C library has:
# without a generated ja_JP.UTF-8 it falls back to English and code page 1252.
ensure_japanese_locale() {
  if japanese_locale_exists; then export LANG=$QUENMO_LANG; return 0; fi
  say "generating the ja_JP.UTF-8 locale"
  if [ -f /etc/locale.gen ] && grep -q 'ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    as_root sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen && as_root locale-gen >&2
  else
    as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
  japanese_locale_exists || { say "cannot generate the ja_JP.UTF-8 locale"; exit 1; }
  export LANG=$QUENMO_LANG
}

# A Wine prefix of our own, made once: 32-bit, with the font replacements that
# let the Japanese faces draw kanji.
ensure_wineprefix() {
  ensure_japanese_locale
  # The marker names the recipe below; a prefix made by an older one is made anew.
  local recipe=2
  [ "$(cat "$WINEPREFIX/.quenmo-ready" 2>/dev/null)" = "$recipe" ] && return 0
  say "making the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"; mkdir -p "$(dirname "$WINEPREFIX")"
  DISPLAY= without_clock_rights wineboot -i >/dev/null 2>&1
  local key='HKCU\Software\Wine\Fonts\Replacements'
  without_clock_rights wine reg add "$key" /v "ＭＳ ゴシック" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
  without_clock_rights wine reg add "$key" /v "ＭＳ Ｐゴシック" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
  without_clock_rights wine reg add "$key" /v "MS Gothic" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
  without_clock_rights wine reg add "$key" /v "BIZ UDPゴシック" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
  without_clock_rights wine reg add "$key" /v "MS UI Gothic" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
  if [ "${QUENMO_UNMANAGED_WINDOWS:-0}" = 1 ]; then
    # Test prefixes only: with no window manager on Xvfb, Wine waits about two
    # seconds whenever a window it hands to the window manager is hidden or
    # destroyed. Unmanaged windows skip that wait.
    without_clock_rights wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # A crash then prints its report on standard error instead of opening a
    # dialog that waits for a click.
    without_clock_rights wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  fi
  wineserver -w
  echo "$recipe" >"$WINEPREFIX/.quenmo-ready"
}

# The display scales the scaled tests run at (cmake/win32.cmake runs each of
# them once per scale), in dots per inch: 100 %, 125 %, 150 % and 200 %.
QUENMO_TEST_DPIS=(96 120 144 192)
# The test prefix at one scale: its path is this stem and the DPI.
QUENMO_SCALED_PREFIX_STEM=$QUENMO_BUILD/wineprefix-test-dpi
scaled_wineprefix() { echo "$QUENMO_SCALED_PREFIX_STEM$1"; } # dpi
# The screens of their own that the tests of tests/screens run on, each at a
# scale (DPI:WIDTHxHEIGHT): 100 % on 1024 x 768, and 150 % on 1536 x 1152,
# the same desktop at that scale. Each runs in a prefix of its own (a copy
# made like the scale's), whose Wine desktop starts on that screen
# (tools/with-screen).
QUENMO_TEST_SCREENS=(96:1024x768 144:1536x1152)
screen_wineprefix() { echo "$(scaled_wineprefix "${1%%:*}")-${1#*:}"; } # dpi:size
# The two-monitor layouts that the tests of tests/monitors run on
# (tools/with-monitors), at 96 DPI: the primary monitor of 1024 x 768 with a
# second one of 800 x 600 right of it, or left of it (at negative x). Each
# runs in a prefix of its own, a copy of the test prefix in which Wine reads
# the monitors through RandR (UseXRandR Y, Wine's default, set so that the
# copy says it), and whose server tools/with-monitors may end while other
# tests go on in the test prefix.
QUENMO_TEST_MONITORS=(right left)
QUENMO_MONITORS_PREFIX_STEM=$QUENMO_BUILD/wineprefix-test-monitors-
monitors_wineprefix() { echo "$QUENMO_MONITORS_PREFIX_STEM$1"; } # layout

# One copy of the test prefix ($WINEPREFIX, made by ensure_wineprefix first)
# per display scale, one per screen of QUENMO_TEST_SCREENS and one per
# monitor layout of QUENMO_TEST_MONITORS, each made once. Wine takes the scale from LogPixels,
# which it reads in two places: the user's desktop settings and the current
# hardware profile's fonts. It reports the value through GetDpiForWindow and
# GetDeviceCaps(LOGPIXELSY) and stretches nothing, so a window's size is
# measured in real pixels. A copy has a wineserver of its own (the server
# belongs to the prefix's directory); the test prefix's server is idle while
# it is copied, so its registry is on disk.
ensure_scaled_wineprefixes() {
  local dpi screen
  for dpi in "${QUENMO_TEST_DPIS[@]}"; do make_scaled_wineprefix "$(scaled_wineprefix "$dpi")" "$dpi"; done
  for screen in "${QUENMO_TEST_SCREENS[@]}"; do
    make_scaled_wineprefix "$(screen_wineprefix "$screen")" "${screen%%:*}"
  done
  local layout
  for layout in "${QUENMO_TEST_MONITORS[@]}"; do make_monitors_wineprefix "$(monitors_wineprefix "$layout")"; done
}

# A copy of the test prefix ($WINEPREFIX, made by ensure_wineprefix first)
# with the registry values that the command given sets in it (run with
# WINEPREFIX set to the copy), made once: the marker names the copy's recipe
# and the test prefix's, so a copy made by an older recipe of either is made
# anew. The test prefix's server is idle while it is copied, so its registry
# is on disk.
make_test_wineprefix_copy() { # prefix, marker, what (for the messages), command...
  local source=$WINEPREFIX prefix=$1 marker=$2 what=$3 base
  shift 3
  base=$(cat "$source/.quenmo-ready" 2>/dev/null) || { say "no test prefix to copy at $source"; exit 1; }
  [ "$(cat "$prefix/.quenmo-ready" 2>/dev/null)" = "$marker, test $base" ] && return 0
  say "making the Wine prefix $prefix ($what)"
  WINEPREFIX=$source wineserver -w
  rm -rf "$prefix"
  cp -a "$source" "$prefix"
  rm -f "$prefix/.quenmo-ready"
  (
    export WINEPREFIX=$prefix
    "$@"
    status=$?
    wineserver -w
    exit $status
  ) || { say "cannot set $what in $prefix"; exit 1; }
  echo "$marker, test $base" >"$prefix/.quenmo-ready"
}

# A copy of the test prefix that reads the monitors through RandR.
turn_wine_randr_on() {
  without_clock_rights wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d Y /f >/dev/null 2>&1
}
make_monitors_wineprefix() { # prefix
  make_test_wineprefix_copy "$1" "monitors 2" "monitors through RandR" turn_wine_randr_on
}

set_log_pixels() { # dpi
  without_clock_rights wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >/dev/null 2>&1 &&
    without_clock_rights wine reg add \
      'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
      /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
make_scaled_wineprefix() { # prefix, dpi
  make_test_wineprefix_copy "$1" "scaled 1, dpi $2" "LogPixels $2" set_log_pixels "$2"
}

cmake_tree() { # dir, extra cmake args...
  local dir=$1; shift
  mkdir -p "$dir"
  say "building $dir"
  if ! { cmake -S "$QUENMO_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTRICT=ON "$@" &&
         cmake --build "$dir" -j "$(nproc)"; } >"$dir/build.log" 2>&1; then
    grep -E 'error|Error|warning' "$dir/build.log" | head -n 40 >&2 || tail -n 40 "$dir/build.log" >&2
    say "build failed: $dir (full log: $dir/build.log)"; exit 1
  fi
}

# The tree's scaled tests run in the prefixes of ensure_scaled_wineprefixes.
build_win32() {
  local dpis screens layouts
  dpis=$(IFS=';'; echo "${QUENMO_TEST_DPIS[*]}")
  screens=$(IFS=';'; echo "${QUENMO_TEST_SCREENS[*]}")
  layouts=$(IFS=';'; echo "${QUENMO_TEST_MONITORS[*]}")
  cmake_tree "$QUENMO_BUILD/win32" -DCMAKE_TOOLCHAIN_FILE="$QUENMO_ROOT/cmake/mingw-w64-i686.cmake" \
    -DQUENMO_SCALED_PREFIX_STEM="$QUENMO_SCALED_PREFIX_STEM" -DQUENMO_TEST_DPIS="$dpis" \
    -DQUENMO_TEST_SCREENS="$screens" -DQUENMO_MONITORS_PREFIX_STEM="$QUENMO_MONITORS_PREFIX_STEM" \
    -DQUENMO_TEST_MONITORS="$layouts"
}
build_native() { cmake_tree "$QUENMO_BUILD/native"; }
# The fuzz targets: clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer.
build_fuzz() {
  cmake_tree "$QUENMO_BUILD/fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUENMO_FUZZ=ON \
    -DQUENMO_SANITIZE=address,undefined
}

QUENMO_XVFB_PID=
stop_display() {
  if [ -n "$QUENMO_XVFB_PID" ]; then
    wineserver -k >/dev/null 2>&1 || true
    # The servers of the scaled prefixes too, where there are any.
    local dpi screen layout prefix
    for prefix in $(for dpi in "${QUENMO_TEST_DPIS[@]}"; do scaled_wineprefix "$dpi"; done) \
      $(for screen in "${QUENMO_TEST_SCREENS[@]}"; do screen_wineprefix "$screen"; done) \
      $(for layout in "${QUENMO_TEST_MONITORS[@]}"; do monitors_wineprefix "$layout"; done); do
      [ -d "$prefix" ] || continue
      WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    done
    kill "$QUENMO_XVFB_PID" 2>/dev/null || true
    wait "$QUENMO_XVFB_PID" 2>/dev/null || true
    QUENMO_XVFB_PID=
  fi
}

# Starts Xvfb on a free display when none is set; stop_display ends it again.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  start_xvfb 1024x768
}

# Starts Xvfb with one screen of the size (WIDTHxHEIGHT) on a free display
# (start_x_server). Further arguments go to Xvfb.
start_xvfb() { # size, Xvfb arguments...
  start_x_server Xvfb -screen 0 "${1}x24" -nolisten tcp "${@:2}"
}

# Starts an X server on a free display, from QUENMO_XVFB_DISPLAY (90) up,
# and exports DISPLAY; QUENMO_XVFB_PID is its process. The display's name
# goes after the server's program, before its arguments.
start_x_server() { # program, arguments...
  local n=${QUENMO_XVFB_DISPLAY:-90} attempt i
  # A display whose files are free may still be taken by a server of another
  # file-system root on this machine (its abstract socket): the server then
  # ends at once, and the next number is tried.
  for attempt in $(seq 10); do
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    "$1" ":$n" "${@:2}" >/dev/null 2>&1 &
    QUENMO_XVFB_PID=$!
    for i in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$QUENMO_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$QUENMO_XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
    wait "$QUENMO_XVFB_PID" 2>/dev/null || true
    QUENMO_XVFB_PID=
    n=$((n + 1))
  done
  say "$1 did not start"; exit 1
}

# Starts Xorg with the dummy video driver, which draws into memory only, on
# a free display (start_x_server), with the configuration and log in the
# folder given. Its screen has one RandR output per monitor it may show
# (DUMMY0 to DUMMY15), each with a CRTC of its own: DUMMY0 is connected at
# 1024 x 768, and any other becomes connected at its first mode (xrandr
# --output). No input devices are added: the server's own core pointer and
# keyboard (and XTEST's) are all the tests use. It shares the console's
# virtual terminal and never switches it, so the machine's console stays
# as it is; -noreset keeps the outputs' modes when the last client leaves.
start_dummy_xorg() { # folder
  cat >"$1/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AllowEmptyInput" "true"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "memory"
  Driver "dummy"
  VideoRam 16384
EndSection
Section "Monitor"
  Identifier "any"
  HorizSync 1.0-200.0
  VertRefresh 1.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "memory"
  Monitor "any"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2048 1024
  EndSubSection
EndSection
CONF
  mkdir -p "$1/xorg.conf.d"
  start_x_server Xorg -config "$1/xorg.conf" -configdir "$1/xorg.conf.d" -logfile "$1/Xorg.log" \
    -nolisten tcp -noreset -novtswitch -sharevts
}

# ---- Measuring -------------------------------------------------------------------

# The set-up of a measuring tool: a Wine prefix of its own
# ($QUENMO_BUILD/wineprefix-NAME; tools that share a name share the prefix) and
# an Xvfb display of its own, from QUENMO_XVFB_DISPLAY + OFFSET up, so that it
# can run beside the tests (a clock in the tests' prefix would make theirs
# refuse to start) and beside the other tools; before them, what is missing
# is installed and the Win32 tree built. Set an EXIT trap that calls
# stop_display first.
start_measuring() { # name, display offset
  export WINEPREFIX=$QUENMO_BUILD/wineprefix-$1
  export QUENMO_XVFB_DISPLAY=$(( ${QUENMO_XVFB_DISPLAY:-90} + $2 ))
  unset DISPLAY
  ensure_packages
  build_win32
  ensure_wineprefix
  ensure_display
}

# The Windows path of a Linux path, on Wine's drive Z:.
windows_path() { echo "Z:$(echo "$1" | tr / '\\')"; }

# The time the process's threads have run, in nanoseconds: the scheduler's
# own sum per thread (/proc/PID/stat counts in 10 ms ticks, too coarse for a
# clock that runs 5 to 10 ms a second). A thread that has ended takes its
# time with it: read it over a stretch in which the process starts none.
process_cpu_ns() { # pid
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f\n", t }'
}

# The median of the numbers on standard input, one a line; "none" for none.
median() {
  sort -n | awk '{ v[NR] = $1 } END {
    if (NR == 0) print "none"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ---- NTP servers for the tests --------------------------------------------------
#
# Real servers on loopback addresses 127.0.X.N, port 123 (the service "ntp"),
# in a block of addresses that nobody else uses at the moment (another work
# tree's tests may run beside these): chronyd serving this machine's time at
# .1, the same under faketime two hours ahead at .2, nothing at .3 (a port
# that is unreachable), and the project's own responder (tests/servers) at
# .10 and up with one odd reply per address, and on [::1]:123, a port that
# the responders of all work trees share. The host numbers are those of
# tests/servers/ntp_test_hosts.h. Each server runs without the right to set
# the clock (chronyd also with -x: it never touches it), under a time limit,
# and is stopped by stop_ntp_servers.
# Binding port 123 needs root. When a server cannot start, start_ntp_servers
# says which in one line and returns 1, and the tests that need the servers
# fail (they never skip). On success QUENMO_NTP_NET ("127.0.X") and
# QUENMO_NTP_REQUEST_LOG (the responder's log of the datagrams it received)
# are exported for the tests.

QUENMO_NTP_PIDS=()
QUENMO_NTP_SECONDS=${QUENMO_NTP_SECONDS:-3600}  # the longest any server runs

# True when some socket listens on UDP port 123 of 127.0.X.* or of every
# IPv4 address (/proc/net/udp shows 127.0.X.N:123 as NN XX 00 7F, then :007B).
ntp_block_in_use() { # X
  local x
  x=$(printf '%02X' "$1")
  grep -qE "^ *[0-9]+: ([0-9A-F]{2}${x}007F|00000000):007B " /proc/net/udp 2>/dev/null
}

# Waits until ntpdig gets an answer from the server (10 s at most).
wait_for_ntp_answer() { # address
  local i
  for i in $(seq 20); do
    without_clock_rights ntpdig -t 1 "$1" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  return 1
}

chronyd_config() { # file, address, name
  cat >"$1" <<CONF
# A reference server for the tests: this machine's clock at stratum 8,
# answering loopback clients only, with no command port.
local stratum 8
allow 127.0.0.0/8
bindaddress $2
port 123
cmdport 0
pidfile $(dirname "$1")/$3.pid
driftfile $(dirname "$1")/$3.drift
CONF
}

# Says in one line and returns 1 unless this shell may bind UDP port 123.
ntp_servers_allowed() {
  [ "$(id -u)" = 0 ] && return 0
  say "cannot start the NTP servers: not root (binding UDP port 123 needs root); run as root"
  return 1
}

start_ntp_servers() {
  ntp_servers_allowed || return 1
  local x=123
  while [ $x -lt 250 ] && ntp_block_in_use $x; do x=$((x + 1)); done
  if [ $x -ge 250 ]; then
    say "cannot start the NTP servers: no free block of loopback addresses 127.0.123-249.*"
    return 1
  fi
  local net=127.0.$x dir=$QUENMO_BUILD/ntp-servers
  rm -rf "$dir"; mkdir -p "$dir"
  # chronyd gives up root once it has bound the port and then writes its
  # drift file and removes its pid file as its own user.
  id -u _chrony >/dev/null 2>&1 && chown _chrony "$dir"
  chronyd_config "$dir/reference.conf" "$net.1" reference
  chronyd_config "$dir/ahead.conf" "$net.2" ahead

  # -4: IPv4 only, so that chronyd does not take [::]:123 from the responder.
  (exec_without_clock_rights timeout "$QUENMO_NTP_SECONDS" chronyd -4 -x -d -f "$dir/reference.conf") \
    >"$dir/reference.log" 2>&1 &
  QUENMO_NTP_PIDS+=($!)
  (exec_without_clock_rights timeout "$QUENMO_NTP_SECONDS" faketime -f '+7200s' \
    chronyd -4 -x -d -f "$dir/ahead.conf") >"$dir/ahead.log" 2>&1 &
  QUENMO_NTP_PIDS+=($!)
  (exec_without_clock_rights timeout "$QUENMO_NTP_SECONDS" "$QUENMO_BUILD/native/ntp_responder" \
    --net "$net" --seconds "$QUENMO_NTP_SECONDS" --ipv6 --log "$dir/requests.log") >"$dir/responder.out" \
    2>"$dir/responder.log" &
  QUENMO_NTP_PIDS+=($!)

  local failed=
  wait_for_ntp_answer "$net.1" || failed="chronyd at $net.1 (see $dir/reference.log)"
  wait_for_ntp_answer "$net.2" || failed="${failed:+$failed, }chronyd +7200 s at $net.2 (see $dir/ahead.log)"
  local i
  for i in $(seq 50); do grep -qx ready "$dir/responder.out" && break; sleep 0.1; done
  grep -qx ready "$dir/responder.out" || failed="${failed:+$failed, }the responder (see $dir/responder.log)"
  # [::1]:123 is one port for the whole machine. The responders of other
  # work trees share it (SO_REUSEPORT; each answers with this machine's
  # time), so it may already be held. Whoever holds it must answer.
  local ipv6=ours
  if [ -z "$failed" ] && ! grep -q '^::1 ' "$dir/responder.out"; then
    ipv6=shared
    wait_for_ntp_answer ::1 ||
      failed="the responder at [::1]:123, which another process holds without answering NTP (see $dir/responder.log)"
  fi
  if [ -n "$failed" ]; then
    say "cannot start the NTP servers: $failed"
    stop_ntp_servers
    return 1
  fi
  export QUENMO_NTP_NET=$net QUENMO_NTP_REQUEST_LOG=$dir/requests.log
  say "NTP servers on $net.N (chronyd .1, chronyd +7200 s .2, responder .10-.21) and [::1]:123$(
    [ $ipv6 = shared ] && echo ' (held by another process, which answers)')"
}

stop_ntp_servers() {
  local pid
  for pid in "${QUENMO_NTP_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${QUENMO_NTP_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  QUENMO_NTP_PIDS=()
  unset QUENMO_NTP_NET QUENMO_NTP_REQUEST_LOG
}
