#!/bin/bash
# The test command. On a fresh Debian machine it installs what it needs,
# builds the dependencies (cached), the shipped tree and the test tree, makes
# the Wine test bed, starts the test services and runs every test.
#   tools/test.sh [-- <ctest arguments>]
#   tools/test.sh --prepare-only   build and make the test bed, run nothing
#   BRENVOX_BUILD      build folder (default: build/ in the repo)
#   BRENVOX_TEST_ARCH  i686 | x86_64 (default: i686 where this machine runs
#                      32-bit code, else x86_64 on Wine's 64-bit loader)
#   BRENVOX_BEDS       test beds, the tests that run at once (default: the
#                      processors this run may use)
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

# Every test runs alone in a bed: a copy of the prepared prefix with its own
# wineserver and display (tools/lib/bed.sh).
beds=${BRENVOX_BEDS:-$(nproc)}
source "$ROOT/tools/lib/session.sh"
trap session_stop EXIT
phase "services, test beds and their Wine sessions" session_start "$TESTBED" "$ARCH" "$BUILD/test/services" "$beds"

echo "== ctest ($beds test beds)"
# tools/wine-run.sh counts there every start it had to make again.
export BRENVOX_WINE_RUN_RETRY_LOG="$TESTBED/wine-run-retries.log"
retry_log=$BRENVOX_WINE_RUN_RETRY_LOG
: > "$retry_log"
status=0
ctest --test-dir "$BUILD/test" -j"$beds" --resource-spec-file "$TESTBED/beds.json" --no-tests=error \
      --output-on-failure --timeout 300 "${ctest_args[@]}" || status=$?
echo "== Wine start-ups retried in this run: $(wc -l < "$retry_log") (listed in $retry_log)"
exit "$status"
