#!/bin/bash
# tools/wine-run.sh starts a program again only when Wine itself could not
# start it. A program that ends at once with a failure status, even Wine's
# own status 1, ran once and its status is reported. A start that Wine's
# loader cannot make (here: too few file descriptors for its server pipe,
# or for starting the server)
# is tried again, each retry said on standard error and counted in the
# retry log, and the last failure is reported.
#   wine_run_test.sh <probe.exe>   (tests/testbed/programs/exit_with.c)
set -u
PROBE=${1:?usage: wine_run_test.sh <probe.exe>}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WINE_RUN="$ROOT/tools/wine-run.sh"
name="wine_run.$$"
work="$BRENVOX_TESTBED/p64-d/tests/$name"
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export BRENVOX_WINE_RUN_RETRY_LOG="$work/retries.log"

failures=0
expect() {  # <what> <command...>: the command must succeed
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
lines() { if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi; }
retries_said() { grep -c '^wine-run: retry' "$1"; }

# A program that fails at once: one start, its own status.
for status in 3 1; do
  "$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-$status.txt" "$status" 2>"$work/err-$status.txt"
  code=$?
  expect "a program ending at once with $status is reported with $code" [ "$code" = "$status" ]
  expect "it was started once ($(lines "$work/starts-$status.txt") starts)" [ "$(lines "$work/starts-$status.txt")" = 1 ]
  expect "no retry was said" [ "$(retries_said "$work/err-$status.txt")" = 0 ]
  expect "no retry was counted" [ "$(lines "$work/retries.log")" = 0 ]
done

# Wine cannot start the program at all: two retries, said and counted.
(ulimit -n 8; "$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-wine.txt" 0) 2>"$work/err-wine.txt"
code=$?
expect "a start Wine could not make is reported with its status 1 (got $code)" [ "$code" = 1 ]
expect "each retry names Wine's own message" grep -qE '^wine-run: retry 2: .*\(status 1: wine' "$work/err-wine.txt"
expect "the program never ran" [ ! -e "$work/starts-wine.txt" ]
expect "two retries were said ($(retries_said "$work/err-wine.txt"))" [ "$(retries_said "$work/err-wine.txt")" = 2 ]
expect "two retries were counted ($(lines "$work/retries.log"))" [ "$(lines "$work/retries.log")" = 2 ]
if [ "$failures" -ne 0 ]; then
  for err in "$work"/err-*.txt; do echo "---- $(basename "$err"):"; cat "$err"; done
  exit 1
fi
