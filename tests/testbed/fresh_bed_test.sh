#!/bin/bash
# What a test leaves in its bed never reaches the next test in that bed.
# Runs CTest inside this test's own bed, as a run of one bed: every test
# runs there one after another, each through tools/bed-test.sh as the
# tree's tests do, with the tiny program programs/linger.c:
#   1. a test leaves a file in C:'s root and a registry value, starts a
#      child process that holds a named mutex (as a program left running
#      holds the program's single-instance mutex), and then runs out of
#      time: CTest kills it, and Wine's detached processes live on;
#   2. the next test finds no mutex, no file and no value, and passes; the
#      bed said what the test before left running;
#   3. a test leaves the same, and passes: it fails, naming what it left;
#   4. the next test finds nothing of it, and passes;
#   5. a test only changes the registry (a value, a volatile key that only
#      the server keeps, a setting made for the session alone) and passes;
#   6. the next test finds none of it, and passes; the bed named the keys
#      and put them back as they were, with no new Wine session.
#   fresh_bed_test.sh <linger.exe>
#   fresh_bed_test.sh --run <linger.exe> <arguments...>   one inner test:
#      the program is put on the bed's D: first (it starts a copy of itself,
#      which Windows can only start from a drive), as every restore empties D:
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" = --run ]; then
  shift
  mkdir -p "$BRENVOX_BED/p64-d/bedtest"
  cp "$1" "$BRENVOX_BED/p64-d/bedtest/linger.exe" || exit 1
  shift
  exec "$ROOT/tools/wine-run.sh" 'D:\bedtest\linger.exe' "$@"
fi
LINGER=${1:?usage: fresh_bed_test.sh <linger.exe>}
# shellcheck source=../../tools/lib/bed.sh
source "$ROOT/tools/lib/bed.sh"
bed_resolve || exit 1
inner=$(mktemp -d "${TMPDIR:-/tmp}/fresh_bed.XXXXXX")
trap 'rm -rf "$inner"' EXIT
# The inner run's test bed is this test's bed, under the inner run's id 0.
mkdir -p "$inner/testbed/beds" "$inner/tree"
ln -s "$(readlink -f "$BRENVOX_BED")" "$inner/testbed/beds/0"
cp "$BRENVOX_BED/ready" "$inner/testbed/ready"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"bed": [{"id": "0", "slots": 1}]}]}\n' \
  > "$inner/testbed/beds.json"

first="brenvox-bedtest-$$-a" second="brenvox-bedtest-$$-b" third="brenvox-bedtest-$$-c"
add() {  # <name> <timeout> <linger arguments...>
  local name=$1 timeout=$2 word command=""; shift 2
  for word in "$ROOT/tools/bed-test.sh" bash "$ROOT/tests/testbed/fresh_bed_test.sh" --run "$LINGER" "$@"; do
    command+=" [==[$word]==]"
  done
  cat >> "$inner/tree/CTestTestfile.cmake" <<EOF
add_test($name$command)
set_tests_properties($name PROPERTIES TIMEOUT $timeout RESOURCE_GROUPS "bed:1" ENVIRONMENT
  "BRENVOX_IN_CTEST=1;BRENVOX_TESTBED=$inner/testbed;BRENVOX_TEST_NAME=$name;BRENVOX_PREFIX_NAME=p64")
EOF
}
# Only the first runs out of time, and by design; the others have the time
# a bed's restore takes on a loaded machine (it runs inside the test that
# finds the leftover), so that their verdicts are the bed's and not the
# clock's.
add inner.RunsOutOfTimeWithAChild 40 leave "$first" "C:\\$first.txt" hang
add inner.FindsNothingOfTheTimedOut 240 look "$first" "C:\\$first.txt"
add inner.PassesButLeavesAChild 240 leave "$second" "C:\\$second.txt"
add inner.FindsNothingOfThePassed 240 look "$second" "C:\\$second.txt"
add inner.PassesChangingOnlyTheRegistry 240 set "$third"
add inner.FindsNothingOfTheRegistryChanges 240 look "$third" "C:\\$third.txt"

ctest --test-dir "$inner/tree" -V -j1 --resource-spec-file "$inner/testbed/beds.json" > "$inner/run.log" 2>&1

failures=0
expect() {  # <what> <command...>
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
verdict() {  # <test name>: CTest's word on it
  sed -n "s/^ *[0-9]*\/[0-9]* Test *#[0-9]*: $1 [ .*]*\([A-Za-z]*\).*/\1/p" "$inner/run.log" | head -1
}
said() { grep -qE "$1" "$inner/run.log"; }
expect "the first test ran out of time ($(verdict inner.RunsOutOfTimeWithAChild))" \
  [ "$(verdict inner.RunsOutOfTimeWithAChild)" = Timeout ]
expect "its child held the name before its time ran out" said "linger: process [0-9]+ holds $first"
expect "the next test found nothing of it ($(verdict inner.FindsNothingOfTheTimedOut))" \
  [ "$(verdict inner.FindsNothingOfTheTimedOut)" = Passed ]
expect "the bed named the child the timed-out test left running" \
  said "inner.RunsOutOfTimeWithAChild never came back and left running: process [0-9]+ .*hold $first"
expect "a test that passed but left a child fails ($(verdict inner.PassesButLeavesAChild))" \
  [ "$(verdict inner.PassesButLeavesAChild)" = Failed ]
expect "it is named with the child it left" said "inner.PassesButLeavesAChild left running: process [0-9]+ .*hold $second"
expect "it is named with the file it left in C:'s root" "said" "inner.PassesButLeavesAChild left C:.$second.txt in p64"
expect "the test after it found nothing of it ($(verdict inner.FindsNothingOfThePassed))" \
  [ "$(verdict inner.FindsNothingOfThePassed)" = Passed ]
expect "a test that only changed the registry passes ($(verdict inner.PassesChangingOnlyTheRegistry))" \
  [ "$(verdict inner.PassesChangingOnlyTheRegistry)" = Passed ]
expect "its volatile key is named" \
  said "inner.PassesChangingOnlyTheRegistry left in the registry of p64: added HKU.*BrenvoxBedTest-$third"
expect "its session setting is named" \
  said "inner.PassesChangingOnlyTheRegistry left in the registry of p64: changed HKU.*Temporary System Parameters"
expect "the bed put the registry back in place" \
  said "bed [0-9]+: the registry was put back as the fresh bed had it"
expect "the test after it found none of it ($(verdict inner.FindsNothingOfTheRegistryChanges))" \
  [ "$(verdict inner.FindsNothingOfTheRegistryChanges)" = Passed ]
echo "---- what the inner run's beds said, and its verdicts:"
grep -E '^[0-9]+: (bed-test|linger):|Test +#[0-9]+:' "$inner/run.log" | grep -v 'Test command'
if [ "$failures" -ne 0 ]; then
  echo "---- the inner run:"
  cat "$inner/run.log"
  exit 1
fi
