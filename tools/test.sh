#!/bin/bash
# The test command. On a fresh Debian machine it installs what it needs,
# builds the dependencies (cached), the shipped tree and the test tree, makes
# the Wine test bed, starts the test services and runs every test.
#   tools/test.sh [-- <ctest arguments>]
#   tools/test.sh --prepare-only   build and make the test bed, run nothing
#   BRENVOX_BUILD      build folder (default: build/ in the repo)
#   BRENVOX_TEST_ARCH  i686 | x86_64 (default: i686 where this machine runs
#                      32-bit code, else x86_64 on Wine's 64-bit loader)
#   BRENVOX_BEDS       test beds, the tests that run at once (default: as
#                      many as the processors this run may use, the memory
#                      and the disk hold; the run says which and why)
# One run at a time in a build folder: a second one would build the tests
# anew under the first, stop its services and delete its beds. It is
# refused, with status 75, while the first holds the folder's lock.
set -euo pipefail
if [ "${1:-}" != "--holding-the-lock" ]; then
  build_folder=${BRENVOX_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}
  mkdir -p "$build_folder"
  lock="$build_folder/test-run.lock"
  # The lock's holder is flock itself, not this run's processes: a Wine
  # server or a service left running by a killed run never holds it.
  status=0
  flock -n -o -E 75 "$lock" bash "$0" --holding-the-lock "$@" || status=$?
  if [ "$status" = 75 ] && ! flock -n "$lock" true; then
    echo "test: another test run is using the build folder $build_folder" \
         "($(cat "$build_folder/test-run.owner" 2>/dev/null || echo "its owner is not known"))." >&2
    echo "test: wait for it to end, or give this run a build folder of its own (BRENVOX_BUILD=<folder>)" >&2
  fi
  exit "$status"
fi
shift
ctest_args=()
prepare_only=
if [ "${1:-}" = "--prepare-only" ]; then prepare_only=1; shift; fi
if [ "${1:-}" = "--" ]; then shift; ctest_args=("$@"); fi

source "$(dirname "$0")/build.sh"
echo "process $$ since $(date '+%F %T'): tools/test.sh $*" > "$BUILD/test-run.owner"
export BRENVOX_TEST_RUN_LOCK="$BUILD/test-run.lock"

TESTBED="$BUILD/test/testbed"
phase "test bed" bash "$ROOT/tools/testbed.sh" "$TESTBED" "$ARCH"
phase "fixtures" bash "$ROOT/tools/make-fixtures.sh" "$TESTBED/fixtures"
phase "stand-ins" bash "$ROOT/tools/install-standins.sh" "$TESTBED" "$BUILD/test"
# Every bed's session runs it (tools/lib/session.sh): the watch over the
# bed's registry that tools/bed-test.sh asks after every test.
cp -f "$BUILD/test/bin/bed_regwatch.exe" "$TESTBED/regwatch.exe"

[ -n "$prepare_only" ] && exit 0

# Every test runs alone in a bed: a copy of the prepared prefix with its own
# wineserver and display (tools/lib/bed.sh).
source "$ROOT/tools/lib/session.sh"
if [ -n "${BRENVOX_BEDS:-}" ]; then
  beds=$BRENVOX_BEDS
  case "$beds" in ''|*[!0-9]*|0) echo "test: BRENVOX_BEDS must be a number of beds, not '$beds'" >&2; exit 2 ;; esac
  echo "== test beds: $beds (BRENVOX_BEDS)"
else
  beds=$(session_bed_count "$TESTBED")
fi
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
# A retry is a finding: each is named, with its test.
echo "== Wine start-ups retried in this run: $(wc -l < "$retry_log")"
sed 's/^[^ ]* /   /' "$retry_log"
# So is every bed made fresh again after a test (tools/bed-test.sh), and
# every registry that the bed's watch put back in place.
restores=$(cat "$TESTBED"/beds/*/restores.log 2>/dev/null || true)
put_back=$(grep ', put back in place$' <<< "$restores" || true)
restores=$(grep -v ', put back in place$' <<< "$restores" || true)
echo "== test beds restored in this run: $(grep -c . <<< "$restores" || true)"
[ -z "$restores" ] || sed 's/^[^ ]* /   /' <<< "$restores"
echo "== registries put back in place in this run: $(grep -c . <<< "$put_back" || true)"
[ -z "$put_back" ] || sed 's/^[^ ]* /   /; s/, put back in place$//' <<< "$put_back"
exit "$status"
