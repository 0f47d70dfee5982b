#!/bin/bash
# Builds the third-party libraries for a mingw-w64 target from Debian's
# source packages, into a cache outside the tree:
#
#   tools/build-deps.sh [i686|x86_64]      (default i686: the shipped build)
#
#   ${BRENVOX_CACHE:-$HOME/.cache/brenvox}/deps/<key>/
#     include/            OpenSSL and libcurl headers
#     lib/                libcrypto.a, libcurl.a
#     src/tinyxml         TinyXML 2.6.2 (Debian patches applied)
#     src/7zip            7-Zip (Debian patches applied)
#     src/googletest      GoogleTest
#     versions.txt        what went into this build
#     .complete           written last: the build finished
#
# i686 is what ships (it must load on Windows XP); x86_64 serves test builds
# on machines that cannot run 32-bit code. <key> hashes the architecture,
# the package versions, the build flags, the compiler versions, this script
# and the files under tools/deps/. A cached build is reused as it is:
# nothing is fetched or compiled then.
#
# The last line of stdout is the deps directory:  DEPS=$(tools/build-deps.sh | tail -1)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CACHE=${BRENVOX_CACHE:-$HOME/.cache/brenvox}
SRC_DL=$CACHE/sources
JOBS=$(nproc)

ARCH=${1:-i686}
case "$ARCH" in
  # The C libraries are built with the win32 thread model compiler where it
  # exists (they make no thread-model calls; the result links into both).
  i686)   CROSS=i686-w64-mingw32;   CC_TARGET=$CROSS-gcc-win32; OPENSSL_TARGET=mingw ;;
  x86_64) CROSS=x86_64-w64-mingw32; CC_TARGET=$CROSS-gcc-posix; OPENSSL_TARGET=mingw64 ;;
  *) echo "usage: $0 [i686|x86_64]" >&2; exit 2 ;;
esac

# Source versions, tried in order; the first one already downloaded wins,
# otherwise the first one that apt-get can fetch.
OPENSSL_VERSIONS=(3.0.20-1~deb12u2 3.0.17-1~deb12u2)
CURL_VERSIONS=(7.88.1-10+deb12u15 7.88.1-10+deb12u5)
TINYXML_VERSIONS=(2.6.2-6+deb12u1)
SEVENZIP_VERSIONS=(22.01+really26.02+dfsg-0+deb12u1 22.01+really26.01+dfsg-0+deb12u1)
GTEST_VERSIONS=(1.12.1-0.2)

# Windows XP is the oldest target: headers must not offer Vista-only paths.
TARGET_CPPFLAGS="-D_WIN32_WINNT=0x0501 -DWINVER=0x0501"
TARGET_CFLAGS="-O2"

# The program needs only AES (key schedules, CBC, CFB-128) from libcrypto;
# the rest is left out to keep the build short. Deprecated APIs stay (AES_*).
OPENSSL_CONFIG=($OPENSSL_TARGET no-shared no-asm no-tests
  "--cross-compile-prefix=$CROSS-" $TARGET_CPPFLAGS
  no-engine no-async no-comp no-ct no-ocsp no-ts no-cms no-srp no-srtp no-psk
  no-sm2 no-sm3 no-sm4 no-whirlpool no-idea no-seed no-rc2 no-rc4 no-rc5
  no-mdc2 no-md4 no-rmd160 no-bf no-cast no-camellia no-aria no-des no-dsa
  no-dh no-ec no-siphash no-poly1305 no-chacha no-blake2 no-scrypt no-ocb
  no-cmac no-sock no-ui-console no-legacy no-module no-autoload-config)

# libcurl is built with its own mingw makefile (lib/Makefile.mk, which uses
# lib/config-win32.h) rather than configure + libtool: same library, a
# fraction of the time. Schannel over SSPI, HTTP and HTTPS only; no IDN,
# zlib, brotli, zstd, PSL or nghttp2. config-win32.h keys inet_pton/ntop on
# _WIN32_WINNT >= 0x600, so with 0x0501 curl uses its own.
CURL_CFG=-schannel-sspi-ipv6
CURL_CPPFLAGS="$TARGET_CPPFLAGS -DCURL_STATICLIB
  -DCURL_DISABLE_FILE -DCURL_DISABLE_FTP -DCURL_DISABLE_LDAP -DCURL_DISABLE_LDAPS
  -DCURL_DISABLE_RTSP -DCURL_DISABLE_DICT -DCURL_DISABLE_TELNET -DCURL_DISABLE_TFTP
  -DCURL_DISABLE_POP3 -DCURL_DISABLE_IMAP -DCURL_DISABLE_SMB -DCURL_DISABLE_SMTP
  -DCURL_DISABLE_GOPHER -DCURL_DISABLE_MQTT -DCURL_DISABLE_NTLM_WB"
CURL_CPPFLAGS=$(echo $CURL_CPPFLAGS)

source "$(dirname "${BASH_SOURCE[0]}")/lib/apt_turn.sh"
log() { echo "build-deps: $*" >&2; }  # stdout carries only the deps folder
die() { echo "build-deps: error: $*" >&2; exit 1; }

for tool in "$CC_TARGET" "$CROSS-ar" "$CROSS-ranlib" "$CROSS-windres" dpkg-source apt-get make; do
  command -v "$tool" >/dev/null || die "missing tool: $tool (run tools/install-packages.sh)"
done

mkdir -p "$CACHE/deps" "$SRC_DL"

# --- source download -------------------------------------------------------

deb_src_ready=
ensure_deb_src() {
  [ -n "$deb_src_ready" ] && return 0
  # Another clone's first run may be adding the entries and reading the lists.
  apt_turn_take
  if ! apt-cache showsrc tinyxml 2>/dev/null | grep -q '^Package:'; then
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      [ "$(id -u)" = 0 ] || die "no deb-src entries in the apt sources, and not root to add them"
      local f=/etc/apt/sources.list.d/debian.sources
      [ -f "$f" ] || die "no $f to derive deb-src entries from"
      sed -e 's/^Types:.*/Types: deb-src/' "$f" > /etc/apt/sources.list.d/brenvox-deb-src.sources
      log "added /etc/apt/sources.list.d/brenvox-deb-src.sources"
    fi
    [ "$(id -u)" = 0 ] || die "apt source lists are missing; run apt-get update as root"
    apt_get update -q >/dev/null || die "apt-get update failed"
  fi
  apt_turn_give
  deb_src_ready=1
}

# resolve PKG VERSION... : prints the chosen version; downloads when needed.
resolve() {
  local pkg=$1; shift
  local v
  for v in "$@"; do
    if [ -f "$SRC_DL/.ok-${pkg}_$v" ]; then echo "$v"; return 0; fi
  done
  ensure_deb_src
  for v in "$@"; do
    if (cd "$SRC_DL" && apt-get source --download-only -q "$pkg=$v") >"$SRC_DL/fetch-$pkg.log" 2>&1 \
       && [ -f "$SRC_DL/${pkg}_$v.dsc" ]; then
      touch "$SRC_DL/.ok-${pkg}_$v"
      echo "$v"; return 0
    fi
    echo "build-deps: could not fetch $pkg=$v, trying the next version" >&2
  done
  die "no version of $pkg could be fetched (see $SRC_DL/fetch-$pkg.log)"
}

t0=$(date +%s)
V_OPENSSL=$(resolve openssl "${OPENSSL_VERSIONS[@]}")
V_CURL=$(resolve curl "${CURL_VERSIONS[@]}")
V_TINYXML=$(resolve tinyxml "${TINYXML_VERSIONS[@]}")
V_7ZIP=$(resolve 7zip "${SEVENZIP_VERSIONS[@]}")
V_GTEST=$(resolve googletest "${GTEST_VERSIONS[@]}")

# --- cache key -------------------------------------------------------------

key_input() {
  echo "arch=$ARCH"
  echo "openssl=$V_OPENSSL curl=$V_CURL tinyxml=$V_TINYXML 7zip=$V_7ZIP googletest=$V_GTEST"
  echo "cppflags=$TARGET_CPPFLAGS cflags=$TARGET_CFLAGS"
  printf '%s\n' "${OPENSSL_CONFIG[@]}" "$CURL_CFG" "$CURL_CPPFLAGS"
  "$CC_TARGET" -dumpfullversion -dumpversion
  dpkg-query -W -f='${Package} ${Version}\n' "mingw-w64-${ARCH/_/-}-dev" "binutils-mingw-w64-${ARCH/_/-}" 2>/dev/null || true
  sha256sum < "${BASH_SOURCE[0]}"
  if [ -d "$here/deps" ]; then
    (cd "$here/deps" && find . -type f | LC_ALL=C sort | xargs -r sha256sum)
  fi
}
KEY=$(key_input | sha256sum | cut -c1-16)
DEPS=$CACHE/deps/$KEY

exec 9>"$CACHE/deps/$KEY.lock"
flock 9

if [ -f "$DEPS/.complete" ]; then
  log "cached build $KEY ($ARCH; openssl $V_OPENSSL, curl $V_CURL, tinyxml $V_TINYXML, 7zip $V_7ZIP, googletest $V_GTEST)"
  echo "$DEPS"
  exit 0
fi

log "building $KEY ($ARCH) with $JOBS jobs"
rm -rf "$DEPS"
WORK=$CACHE/building/$KEY
rm -rf "$WORK"
mkdir -p "$DEPS/include" "$DEPS/lib" "$DEPS/src" "$WORK/logs"

# extract PKG VERSION DEST: unpacks the source with its Debian patches applied.
extract() {
  local pkg=$1 ver=$2 dest=$3
  rm -rf "$dest"
  dpkg-source -x "$SRC_DL/${pkg}_$ver.dsc" "$dest" >"$WORK/logs/extract-$pkg.log" 2>&1 \
    || { tail -20 "$WORK/logs/extract-$pkg.log" >&2; die "extracting $pkg failed"; }
  # dpkg-source leaves copies of the upstream tarballs beside the tree.
  rm -f "$(dirname "$dest")"/*.orig.tar.* "$(dirname "$dest")"/*.debian.tar.*
}

# run LOGNAME CMD...: runs a build step with its output in the log.
run() {
  local name=$1; shift
  "$@" >>"$WORK/logs/$name.log" 2>&1 || {
    echo "build-deps: step failed: $*" >&2
    tail -40 "$WORK/logs/$name.log" >&2
    return 1
  }
}

build_openssl() {
  local s; s=$(date +%s)
  mkdir -p "$WORK/openssl"
  extract openssl "$V_OPENSSL" "$WORK/openssl/src"
  cd "$WORK/openssl/src"
  # Configure puts the cross prefix in front of CC (gcc-win32 -> i686-w64-mingw32-gcc-win32).
  run openssl env CC="${CC_TARGET#$CROSS-}" CFLAGS="$TARGET_CFLAGS" ./Configure "${OPENSSL_CONFIG[@]}"
  run openssl make -j"$JOBS" build_generated
  run openssl make -j"$JOBS" libcrypto.a
  mkdir -p "$DEPS/include/openssl"
  cp include/openssl/*.h "$DEPS/include/openssl/"
  cp libcrypto.a "$DEPS/lib/"
  grep -E '^(CNF_)?EX_LIBS=' Makefile > "$DEPS/lib/libcrypto.libs" || true
  log "openssl $V_OPENSSL: $(( $(date +%s) - s )) s"
}

build_curl() {
  local s; s=$(date +%s)
  mkdir -p "$WORK/curl"
  extract curl "$V_CURL" "$WORK/curl/src"
  cd "$WORK/curl/src"
  mkdir -p lib/$CROSS   # the makefile's object folder
  # Variables go in through the environment: the makefile appends to them.
  run curl env CC="$CC_TARGET" AR="$CROSS-ar" CROSSPREFIX= \
    CPPFLAGS="$CURL_CPPFLAGS" CFLAGS="$TARGET_CFLAGS" \
    make -C lib -f Makefile.mk -j"$JOBS" CFG="$CURL_CFG" libcurl.a
  mkdir -p "$DEPS/include/curl"
  cp include/curl/*.h "$DEPS/include/curl/"
  cp lib/libcurl.a "$DEPS/lib/"
  log "curl $V_CURL: $(( $(date +%s) - s )) s"
}

build_sources() {
  local s; s=$(date +%s)
  extract tinyxml "$V_TINYXML" "$DEPS/src/tinyxml"
  extract 7zip "$V_7ZIP" "$DEPS/src/7zip"
  extract googletest "$V_GTEST" "$DEPS/src/googletest"
  log "sources (tinyxml $V_TINYXML, 7zip $V_7ZIP, googletest $V_GTEST): $(( $(date +%s) - s )) s"
}

# OpenSSL is the long step; curl and the source trees are made beside it.
( build_openssl ) & pid_openssl=$!
( build_curl ) & pid_curl=$!
build_sources
rc=0
wait "$pid_openssl" || rc=1
wait "$pid_curl" || rc=1
[ "$rc" = 0 ] || die "a dependency failed to build; logs in $WORK/logs"

key_input > "$DEPS/versions.txt"
rm -rf "$WORK"
touch "$DEPS/.complete"
log "done in $(( $(date +%s) - t0 )) s"
echo "$DEPS"
