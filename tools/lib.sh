# Shared by tools/test, tools/run and tools/bench: installs what is missing,
# prepares the project-local Wine prefix, builds both trees and provides an X
# display. Source it; it defines functions and changes nothing on its own.

QUENMO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUENMO_BUILD=${QUENMO_BUILD:-$QUENMO_ROOT/build}
export WINEPREFIX=${WINEPREFIX:-$QUENMO_BUILD/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml="
# The program's users run a Japanese Windows: message boxes and the system
# font then draw kanji.
export LANG=ja_JP.UTF-8
export TZ=${TZ:-Asia/Tokyo}

QUENMO_PACKAGES=(cmake g++ make googletest locales
  g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth imagemagick fonts-ipafont-gothic
  chrony faketime ntpsec-ntpdate)
# Fuzzing (tools/test, tools/fuzz): Debian's clang; libFuzzer and the
# sanitizer run-times are in libclang-rt-dev, which clang only recommends.
# The release package (tools/package) is a zip.
QUENMO_PACKAGES+=(clang libclang-rt-dev zip)

say() { printf '%s\n' "$*" >&2; }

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
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2; then
    for p in "${missing[@]}"; do
      package_installed "$p" || say "could not install package: $p"
    done
    exit 1
  fi
}

# Wine takes its locale from LANG, but only a locale that the C library has:
# without a generated ja_JP.UTF-8 it falls back to English and code page 1252.
ensure_japanese_locale() {
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return 0
  say "generating the ja_JP.UTF-8 locale"
  if [ -f /etc/locale.gen ] && grep -q 'ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    as_root sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen && as_root locale-gen >&2
  else
    as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' || { say "cannot generate the ja_JP.UTF-8 locale"; exit 1; }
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
  DISPLAY= wineboot -i >/dev/null 2>&1
  local key='HKCU\Software\Wine\Fonts\Replacements'
  wine reg add "$key" /v "ＭＳ ゴシック" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
  wine reg add "$key" /v "ＭＳ Ｐゴシック" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
  wine reg add "$key" /v "MS Gothic" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
  wine reg add "$key" /v "BIZ UDPゴシック" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
  wine reg add "$key" /v "MS UI Gothic" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
  if [ "${QUENMO_UNMANAGED_WINDOWS:-0}" = 1 ]; then
    # Test prefixes only: with no window manager on Xvfb, Wine waits about two
    # seconds whenever a window it hands to the window manager is hidden or
    # destroyed. Unmanaged windows skip that wait.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # A crash then prints its report on standard error instead of opening a
    # dialog that waits for a click.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  fi
  wineserver -w
  echo "$recipe" >"$WINEPREFIX/.quenmo-ready"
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

build_win32() { cmake_tree "$QUENMO_BUILD/win32" -DCMAKE_TOOLCHAIN_FILE="$QUENMO_ROOT/cmake/mingw-w64-i686.cmake"; }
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
    kill "$QUENMO_XVFB_PID" 2>/dev/null || true
    wait "$QUENMO_XVFB_PID" 2>/dev/null || true
    QUENMO_XVFB_PID=
  fi
}

# Starts Xvfb on a free display when none is set; stop_display ends it again.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n=${QUENMO_XVFB_DISPLAY:-90}
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  QUENMO_XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  [ -e "/tmp/.X11-unix/X$n" ] || { say "Xvfb did not start"; exit 1; }
  export DISPLAY=":$n"
}
