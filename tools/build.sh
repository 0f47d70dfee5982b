#!/bin/bash
# Builds everything on a fresh Debian machine: packages, the dependencies
# (cached), the shipped tree (i686, loads on Windows XP) and the test tree
# (the architecture this machine's Wine can run). Sourced by test.sh and
# demo.sh; sets ROOT, BUILD, ARCH.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
mkdir -p "$BUILD"
source "$ROOT/tools/lib/phases.sh"

phase "packages" bash "$ROOT/tools/install-packages.sh"

ARCH=$(bash "$ROOT/tools/test-arch.sh")
echo "test architecture: $ARCH"

build_deps() {  # <arch>: prints nothing, leaves the deps folder in $BUILD/deps-<arch>.path
  # Only the script's standard output names the folder; its messages go to
  # standard error, into the log.
  local arch=$1 log="$BUILD/deps-$1.log" out="$BUILD/deps-$1.out"
  if ! bash "$ROOT/tools/build-deps.sh" "$arch" > "$out" 2> "$log"; then
    tail -40 "$log"
    return 1
  fi
  local deps
  deps=$(tail -1 "$out")
  [ -f "$deps/.complete" ] || { echo "build: build-deps.sh named no finished folder: '$deps'" >&2; tail -40 "$log"; return 1; }
  echo "$deps" > "$BUILD/deps-$arch.path"
}
phase "dependencies (i686)" build_deps i686
SHIP_DEPS=$(cat "$BUILD/deps-i686.path")
if [ "$ARCH" = i686 ]; then
  TEST_DEPS=$SHIP_DEPS
else
  phase "dependencies ($ARCH)" build_deps "$ARCH"
  TEST_DEPS=$(cat "$BUILD/deps-$ARCH.path")
fi

configure() {  # <tree> <toolchain> <deps> [cmake args...]
  local tree=$1 toolchain=$2 deps=$3; shift 3
  # CMake keeps the first toolchain of a tree: a tree made for another one
  # (the test architecture changed) is made anew. Its test bed goes with it.
  local stamp="$BUILD/$tree.toolchain"
  if [ -d "$BUILD/$tree" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$toolchain" ]; then
    echo "build: $tree was made for $(cat "$stamp" 2>/dev/null || echo another toolchain); making it anew"
    rm -rf "$BUILD/$tree"
  fi
  echo "$toolchain" > "$stamp"
  cmake -S "$ROOT" -B "$BUILD/$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$toolchain" -DBRENVOX_DEPS_DIR="$deps" "$@" >/dev/null
}
phase "configure shipped tree" configure ship toolchain-i686-win32.cmake "$SHIP_DEPS"
phase "build shipped tree" cmake --build "$BUILD/ship"
# The demo program is built in the test tree only; a shipped tree made
# before that may still hold one.
rm -f "$BUILD/ship/bin/brenvox_demo.exe"
phase "configure test tree" configure test "toolchain-$ARCH-posix.cmake" "$TEST_DEPS" \
      -DBRENVOX_BUILD_TESTS=ON -DBRENVOX_SHIP_DIR="$BUILD/ship"
phase "build test tree" cmake --build "$BUILD/test"
