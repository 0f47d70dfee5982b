#!/bin/bash
# Time from a process's start to its first painted main window: the program
# (its real start-up, engine started in the background) against a minimal
# Win32 window program, under the same Wine, in the test bed's prefix with a
# display of its own. Each is started N times (default 7), alternating; the
# medians count. Each program measures from its process's creation to the
# end of its first paint, so Wine's own start is in both.
#   bench/startup/run.sh [runs]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
RUNS=${1:-7}
die() { echo "bench/startup: $*" >&2; exit 1; }
[ -f "$TESTBED/ready" ] || die "no test bed at $TESTBED (run tools/test.sh first)"
cmake --build "$BUILD/test" --target bench_startup_minimal bench_startup_program >/dev/null 2>&1 \
  || die "building the benchmark failed"
ARCH=$(bash "$ROOT/tools/test-arch.sh")
source "$ROOT/tools/lib/session.sh"
source "$ROOT/bench/lib/report.sh"
STATE=$(mktemp -d /tmp/brenvox-bench-startup.XXXXXX)
trap 'session_stop >/dev/null 2>&1; rm -rf "$STATE"' EXIT
session_start "$TESTBED" "$ARCH" "$STATE" >/dev/null

measure() {  # <exe>: prints the program's first_paint_ms
  BRENVOX_TESTBED=$TESTBED BRENVOX_NEEDS_DISPLAY=1 "$ROOT/tools/wine-run.sh" "$BUILD/test/bin/$1.exe" 2>/dev/null \
    | tr -d '\r' | sed -n 's/^first_paint_ms=//p'
}
# One start of each first, so neither pays for the prefix's own start.
measure bench_startup_minimal >/dev/null
measure bench_startup_program >/dev/null
program=() minimal=()
for _ in $(seq "$RUNS"); do
  minimal+=("$(measure bench_startup_minimal)")
  program+=("$(measure bench_startup_program)")
done
python3 - "${minimal[*]}" "${program[*]}" <<'PY'
import os, statistics, sys
minimal = [float(v) for v in sys.argv[1].split()]
program = [float(v) for v in sys.argv[2].split()]
if len(minimal) != len(program) or not minimal:
    sys.exit("bench/startup: a run printed no time")
m, p = statistics.median(minimal), statistics.median(program)
print("minimal window program: median %.0f ms (%s)" % (m, " ".join("%.0f" % v for v in minimal)))
print("brenvox main window:    median %.0f ms (%s)" % (p, " ".join("%.0f" % v for v in program)))
print("ratio (minimal / program): %.2f" % (m / p))
results = os.environ.get("BRENVOX_BENCH_RESULTS")
if results:
    with open(results, "a", encoding="utf-8") as out:
        out.write("\t".join(["start to first painted main window", "%.0f ms" % p, "minimal Win32 window (same Wine)",
                             "%.0f ms" % m, "%.2f" % (m / p), "-", "0.5 or more"]) + "\n")
PY
