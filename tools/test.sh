#!/bin/bash
# The test command. On a fresh Debian machine it installs what it needs,
# builds the dependencies (cached), the shipped tree and the test tree, makes
# the Wine test bed, starts the test services and runs every test.
#   tools/test.sh [-- <ctest arguments>]
#   tools/test.sh --prepare-only   build and make the test bed, run nothing
#   BRENVOX_BUILD      build folder (default: build/ in the repo)
#   BRENVOX_TEST_ARCH  i686 | x86_64 (default: i686 where this machine runs
#                      32-bit code, else x86_64 on Wine's 64-bit loader)
set -euo pipefail
ctest_args=()
prepare_only=
if [ "${1:-}" = "--prepare-only" ]; then prepare_only=1; shift; fi
if [ "${1:-}" = "--" ]; then shift; ctest_args=("$@"); fi

source "$(dirname "$0")/build.sh"

TESTBED="$BUILD/test/testbed"
phase "test bed" bash "$ROOT/tools/testbed.sh" "$TESTBED" "$ARCH"
phase "fixtures" bash "$ROOT/tools/make-fixtures.sh" "$TESTBED/fixtures"
phase "stand-ins" bash "$ROOT/tools/install-standins.sh" "$TESTBED" "$BUILD/test"

[ -n "$prepare_only" ] && exit 0

source "$ROOT/tools/lib/session.sh"
trap session_stop EXIT
phase "services and Wine sessions" session_start "$TESTBED" "$ARCH" "$BUILD/test/services"

echo "== ctest"
# tools/wine-run.sh counts there every start it had to make again.
retry_log="$TESTBED/wine-run-retries.log"
: > "$retry_log"
status=0
ctest --test-dir "$BUILD/test" -j"$(nproc)" --output-on-failure --timeout 300 "${ctest_args[@]}" || status=$?
echo "== Wine start-ups retried in this run: $(wc -l < "$retry_log") (listed in $retry_log)"
exit "$status"
