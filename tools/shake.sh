#!/bin/bash
# Shakes the suite out: runs the whole test command several times, each in
# a new random order (ctest --schedule-random), and prints for every run
# its time, its verdict, its Wine start-ups retried (a retry is a finding:
# each is named with its test), its beds restored after a test and the
# registries put back in place after a test that only changed them, and
# each failed test with what it printed.
#   tools/shake.sh [<runs>] [-- <more ctest arguments>]    (default 5 runs)
#   e.g. taskset -c 0,1 tools/shake.sh 1       one run pinned to two cores
# Every run's whole log stays in $BRENVOX_BUILD/shake/run-<n>.log. Ends
# with the number of runs that failed as its status (0: all green).
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
runs=5
if [ $# -gt 0 ] && [ "$1" != "--" ]; then runs=$1; shift; fi
[ "${1:-}" = "--" ] && shift
case "$runs" in ''|*[!0-9]*) echo "usage: shake.sh [<runs>] [-- <ctest arguments>]" >&2; exit 2 ;; esac

logs="$BUILD/shake"
mkdir -p "$logs"
failed_runs=0
summary=()
for run in $(seq "$runs"); do
  log="$logs/run-$run.log"
  started=$SECONDS
  bash "$ROOT/tools/test.sh" -- --schedule-random "$@" > "$log" 2>&1
  status=$?
  took=$((SECONDS - started))
  verdict=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
  [ -n "$verdict" ] || verdict="no test summary (status $status; see $log)"
  retries=$(sed -n 's/^== Wine start-ups retried in this run: \([0-9]*\).*/\1/p' "$log" | tail -1)
  restores=$(sed -n 's/^== test beds restored in this run: \([0-9]*\).*/\1/p' "$log" | tail -1)
  put_back=$(sed -n 's/^== registries put back in place in this run: \([0-9]*\).*/\1/p' "$log" | tail -1)
  verdict="$verdict, ${retries:-?} retries, ${restores:-?} beds restored, ${put_back:-?} registries put back"
  echo "== run $run of $runs: $verdict, status $status, $took s"
  # The retried starts, by test.
  sed -n '/^== Wine start-ups retried in this run: [1-9]/,/^== /p' "$log" | grep '^   ' | sed 's/^/ /'
  if [ "$status" -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    # Each failed test's result line and the output CTest printed with it.
    awk '
      /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { keep = ($0 ~ /\*\*\*(Failed|Timeout|Exception)|\*\*\*Not Run/) }
      /^ *Start +[0-9]+: / { keep = 0 }
      /^[0-9]+% tests passed/ { keep = 0 }
      keep { print "   | " $0 }
    ' "$log"
    sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$log" | sed 's/^/   /'
    # A run that ended before CTest's summary: the log's end says why.
    grep -qE '^[0-9]+% tests passed' "$log" || tail -30 "$log" | sed 's/^/   /'
  fi
  summary+=("run $run: status $status, $took s, $verdict")
done
echo "== shake: $((runs - failed_runs)) of $runs runs green"
printf '   %s\n' "${summary[@]}"
exit "$failed_runs"
