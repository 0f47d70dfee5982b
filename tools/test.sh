#!/bin/bash
# The test command. On a fresh Debian machine it installs what it needs,
# builds the dependencies (cached), the shipped tree and the test tree, makes
# the Wine test bed, starts the test services and runs every test.
#   tools/test.sh [-- <ctest arguments>]
#   BRENVOX_BUILD      build folder (default: build/ in the repo)
#   BRENVOX_TEST_ARCH  i686 | x86_64 (default: i686 where this machine runs
#                      32-bit code, else x86_64 on Wine's 64-bit loader)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
ctest_args=()
if [ "${1:-}" = "--" ]; then shift; ctest_args=("$@"); fi

source "$ROOT/tools/lib/phases.sh"

phase "packages" bash "$ROOT/tools/install-packages.sh"

ARCH=$(bash "$ROOT/tools/test-arch.sh")
echo "test architecture: $ARCH"

phase "dependencies (i686)" bash -c "bash '$ROOT/tools/build-deps.sh' i686 > '$BUILD.deps-i686.log'" || { tail -40 "$BUILD.deps-i686.log"; exit 1; }
SHIP_DEPS=$(tail -1 "$BUILD.deps-i686.log")
if [ "$ARCH" = i686 ]; then
  TEST_DEPS=$SHIP_DEPS
else
  phase "dependencies ($ARCH)" bash -c "bash '$ROOT/tools/build-deps.sh' $ARCH > '$BUILD.deps-$ARCH.log'" || { tail -40 "$BUILD.deps-$ARCH.log"; exit 1; }
  TEST_DEPS=$(tail -1 "$BUILD.deps-$ARCH.log")
fi

configure() {  # <tree> <toolchain> <deps> [cmake args...]
  local tree=$1 toolchain=$2 deps=$3; shift 3
  cmake -S "$ROOT" -B "$BUILD/$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$toolchain" -DBRENVOX_DEPS_DIR="$deps" "$@" >/dev/null
}
phase "configure shipped tree" configure ship toolchain-i686-win32.cmake "$SHIP_DEPS"
phase "build shipped tree" cmake --build "$BUILD/ship"
phase "configure test tree" configure test "toolchain-$ARCH-posix.cmake" "$TEST_DEPS" \
      -DBRENVOX_BUILD_TESTS=ON -DBRENVOX_SHIP_DIR="$BUILD/ship"
phase "build test tree" cmake --build "$BUILD/test"

TESTBED="$BUILD/test/testbed"
phase "test bed" bash "$ROOT/tools/testbed.sh" "$TESTBED" "$ARCH"
phase "fixtures" bash "$ROOT/tools/make-fixtures.sh" "$TESTBED/fixtures"

source "$ROOT/tools/lib/session.sh"
trap session_stop EXIT
phase "services and Wine sessions" session_start "$TESTBED" "$ARCH" "$BUILD/test/services"

echo "== ctest"
ctest --test-dir "$BUILD/test" -j"$(nproc)" --output-on-failure --timeout 300 "${ctest_args[@]}"
