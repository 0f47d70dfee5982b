#!/bin/bash
# tools/wine-run.sh starts a program again only when Wine itself could not
# start it. A program that ends at once with a failure status, even Wine's
# own status 1, ran once and its status is reported, with a line that names
# it, its status and its time (and says so when it printed nothing). A
# program that started (it left its start mark) and printed Wine's start
# message, as a child process whose start failed would, ran once too. A
# start that Wine's loader cannot make (here: too few file descriptors for
# its server pipe, or for starting the server) is tried again, each retry
# said on standard error and counted in the retry log, and the last failure
# is reported; so is a start that ended silently without the program's start
# mark, for a program that leaves one, and one whose only word is Wine's
# start message as the loader prints it before the first thread (the
# shared user data it could not map), for any program. A program that a
# signal ended is never started again, mark or no mark: not when the script
# itself was told to stop (CTest at a time limit, a person's Ctrl-C), and
# not when the program was killed.
# A start the loader refused says Wine's own reason.
#   wine_run_test.sh <probe.exe> <refused.exe>   (tests/testbed/programs/
#   exit_with.c, and needs_absent_library.c, which Wine's loader refuses)
set -u
PROBE=${1:?usage: wine_run_test.sh <probe.exe> <refused.exe>}
REFUSED=${2:?usage: wine_run_test.sh <probe.exe> <refused.exe>}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WINE_RUN="$ROOT/tools/wine-run.sh"
# shellcheck source=../../tools/lib/bed.sh
source "$ROOT/tools/lib/bed.sh"
bed_resolve || exit 1
name="wine_run.$$"
work="$BRENVOX_BED/p64-d/tests/$name"
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export BRENVOX_WINE_RUN_RETRY_LOG="$work/retries.log"
# The probe leaves wine-run's start mark, as every test program does.
export BRENVOX_START_MARKS=1

failures=0
expect() {  # <what> <command...>: the command must succeed
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
lines() { if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi; }
retries_said() { grep -c '^wine-run: retry' "$1"; }

# A program that fails at once: one start, its own status, a line that
# names it. The third case printed Wine's own start message after it
# started, as a child process whose start failed would.
wine_message='wine client error:0: write: Bad file descriptor'
for case in 3 1 wine-child; do
  status=$case message=()
  [ "$case" = wine-child ] && status=1 message=("$wine_message")
  "$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-$case.txt" "$status" "${message[@]}" 2>"$work/err-$case.txt"
  code=$?
  expect "$case: a program ending at once with $status is reported with $code" [ "$code" = "$status" ]
  expect "$case: it was started once ($(lines "$work/starts-$case.txt") starts)" [ "$(lines "$work/starts-$case.txt")" = 1 ]
  expect "$case: no retry was said" [ "$(retries_said "$work/err-$case.txt")" = 0 ]
  expect "$case: no retry was counted" [ "$(lines "$work/retries.log")" = 0 ]
  expect "$case: its end is named with status and time" \
    grep -qE "^wine-run: .*wine_run_probe[^ ]* ended with status $status after [0-9]+\.[0-9]{3} s" "$work/err-$case.txt"
done
expect "a program that printed nothing is said to have printed nothing" \
  grep -q "it printed nothing at all; it left its start mark" "$work/err-3.txt"
expect "a program that printed is not" bash -c "! grep -q 'printed nothing' '$work/err-wine-child.txt'"

# A program that ends well: no line.
"$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-0.txt" 0 2>"$work/err-0.txt"
expect "a program ending with 0 gets no line" bash -c "! grep -q '^wine-run:' '$work/err-0.txt'"

# Wine cannot start the program at all: two retries, said and counted.
(ulimit -n 8; "$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-wine.txt" 0) 2>"$work/err-wine.txt"
code=$?
expect "a start Wine could not make is reported with its status 1 (got $code)" [ "$code" = 1 ]
expect "each retry names Wine's own message" grep -qE '^wine-run: retry 2: .*\(status 1: wine' "$work/err-wine.txt"
expect "the last end says the program left no start mark" grep -q "it left no start mark" "$work/err-wine.txt"
expect "the program never ran" [ ! -e "$work/starts-wine.txt" ]
expect "two retries were said ($(retries_said "$work/err-wine.txt"))" [ "$(retries_said "$work/err-wine.txt")" = 2 ]
expect "two retries were counted ($(lines "$work/retries.log"))" [ "$(lines "$work/retries.log")" = 2 ]

# A start that ended with status 1 before the program made its mark, and
# printed nothing: tried again too, each retry said and counted.
: > "$work/retries.log"
BRENVOX_PROBE_NO_MARK=1 "$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-silent.txt" 1 2>"$work/err-silent.txt"
code=$?
expect "a silent start without a mark is reported with its status 1 (got $code)" [ "$code" = 1 ]
expect "it was started three times ($(lines "$work/starts-silent.txt") starts)" [ "$(lines "$work/starts-silent.txt")" = 3 ]
expect "each retry says the mark is missing" grep -qE '^wine-run: retry 2: .*\(status 1: it left no start mark' "$work/err-silent.txt"
expect "two retries were counted ($(lines "$work/retries.log"))" [ "$(lines "$work/retries.log")" = 2 ]
# A start Wine's loader refused (a library no folder has): it ends with
# the loader's status and leaves no mark; each retry and the last end say
# Wine's reason.
: > "$work/retries.log"
"$WINE_RUN" "$REFUSED" 2>"$work/err-refused.txt"
code=$?
expect "a refused start is reported with the loader's status 53 (got $code)" [ "$code" = 53 ]
expect "each retry says Wine's reason" \
  grep -qE '^wine-run: retry 2: .*\(status 53: it left no start mark; Wine said: [0-9a-f]{4}:err:module:import_dll Library brenvox_absent\.dll' \
  "$work/err-refused.txt"
expect "the retry log keeps the reason" grep -q 'Wine said: .*brenvox_absent\.dll' "$work/retries.log"
expect "the last end says it too" \
  grep -qE '^wine-run: .*ended with status 53 .*it left no start mark; Wine said: .*brenvox_absent\.dll' "$work/err-refused.txt"
# A program that leaves no marks at all (the product) is not: it may have
# run.
BRENVOX_START_MARKS=0 BRENVOX_PROBE_NO_MARK=1 "$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-nomarks.txt" 1 \
  2>"$work/err-nomarks.txt"
expect "a program without marks that failed silently ran once ($(lines "$work/starts-nomarks.txt") starts)" \
  [ "$(lines "$work/starts-nomarks.txt")" = 1 ]
# Wine's own start message, as its loader prints it before the first
# thread exists, is a start that never ran, marks or no marks.
: > "$work/retries.log"
user_data='err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018'
BRENVOX_START_MARKS=0 BRENVOX_PROBE_NO_MARK=1 "$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-user-data.txt" 1 \
  "$user_data" 2>"$work/err-user-data.txt"
expect "a start that could not map the shared user data was made three times ($(lines "$work/starts-user-data.txt") starts)" \
  [ "$(lines "$work/starts-user-data.txt")" = 3 ]
expect "each retry names Wine's message" \
  grep -qE '^wine-run: retry 2: .*\(status 1: err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data' \
  "$work/err-user-data.txt"
expect "two retries were counted ($(lines "$work/retries.log"))" [ "$(lines "$work/retries.log")" = 2 ]
wait_starts() {  # <file>: until the program has started once
  for _ in $(seq 600); do [ "$(lines "$1")" -ge 1 ] && return 0; sleep 0.1; done
  return 1
}
wait_end() {  # <pid>: until it ended, at most 60 s
  for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# The program and every process it starts run without address
# randomization, so that no heap can lie over the page of the shared user
# data: here a child the program (cmd) starts.
cp "$PROBE" "$work/child_probe.exe"
starts="$work/starts-child.txt"
"$WINE_RUN" cmd /c "D:\\tests\\$name\\child_probe.exe" "D:\\tests\\$name\\starts-child.txt" hang \
  2>"$work/err-child.txt" &
runner=$!
if wait_starts "$starts"; then
  # The child itself (its name), of this bed's prefix.
  child=
  for pid in $(pgrep -x child_probe.exe); do
    tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$BRENVOX_BED/p64" && child=$pid
  done
  personality=$(cat "/proc/$child/personality" 2>/dev/null || echo 0)
  expect "the program's child runs without address randomization (personality $personality)" \
    [ $((0x$personality & 0x0040000)) -ne 0 ]
  [ -n "$child" ] && kill -KILL "$child"
else
  expect "the program's child started" false
fi
wait_end "$runner" || kill -KILL "$runner"
wait "$runner"
# A signal ends a start for good. The program runs on ("hang") without its
# mark, as one that has not got as far as its mark yet.
for signalled in wine-run program; do
  : > "$work/retries.log"
  starts="$work/starts-signal-$signalled.txt"
  BRENVOX_PROBE_NO_MARK=1 "$WINE_RUN" "$PROBE" "D:\\tests\\$name\\starts-signal-$signalled.txt" hang \
    2>"$work/err-signal-$signalled.txt" &
  runner=$!
  if ! wait_starts "$starts"; then
    expect "$signalled: the program started" false
    kill -KILL "$runner"
    continue
  fi
  if [ "$signalled" = wine-run ]; then
    kill -TERM "$runner"
    expected=143
  else
    program=$(pgrep -P "$runner" -f 'wine_run_probe' | head -1)
    kill -KILL "$program"
    expected=137
  fi
  if ! wait_end "$runner"; then
    expect "$signalled: wine-run ended after the signal" false
    kill -KILL "$runner"
    WINEPREFIX="$BRENVOX_BED/p64" wineserver -k
    continue
  fi
  wait "$runner"
  code=$?
  expect "$signalled: it is reported with status $expected (got $code)" [ "$code" = "$expected" ]
  expect "$signalled: it was started once ($(lines "$starts") starts)" [ "$(lines "$starts")" = 1 ]
  expect "$signalled: no retry was said" [ "$(retries_said "$work/err-signal-$signalled.txt")" = 0 ]
  expect "$signalled: no retry was counted" [ "$(lines "$work/retries.log")" = 0 ]
done
expect "a stop by a signal is said" grep -q "was stopped by signal 15" "$work/err-signal-wine-run.txt"

if [ "$failures" -ne 0 ]; then
  for err in "$work"/err-*.txt; do echo "---- $(basename "$err"):"; cat "$err"; done
  exit 1
fi
