#!/bin/bash
# DMD5 against OpenSSL's MD5 over the same file, under Wine in the test bed.
#   bench/md5/run.sh [MiB, default 1024]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
export BRENVOX_TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
source "$ROOT/bench/lib/report.sh"
SIZE_MIB=${1:-1024}
EXE=$BUILD/test/bin/bench_md5.exe
[ -f "$BRENVOX_TESTBED/ready" ] || { echo "bench/md5: no test bed at $BRENVOX_TESTBED (run tools/test.sh)" >&2; exit 1; }
[ -f "$EXE" ] || { echo "bench/md5: $EXE is not built" >&2; exit 1; }
out=$(bash "$ROOT/tools/wine-run.sh" "$EXE" "$SIZE_MIB" | tr -d '\r')
echo "$out"
rm -f "$BRENVOX_TESTBED/p64-d/bench/md5_bench.bin"
ours=$(sed -n 's/^DMD5 *\([0-9.]*\) MiB\/s.*/\1/p' <<<"$out")
theirs=$(sed -n 's/^OpenSSL *\([0-9.]*\) MiB\/s.*/\1/p' <<<"$out")
ratio=$(sed -n 's/^ratio *\([0-9.]*\).*/\1/p' <<<"$out")
peak=$(sed -n 's/.*after.* \([0-9.]*\) MiB after/\1/p; s/^memory.*, \([0-9.]*\) MiB after/\1/p' <<<"$out" | head -1)
bench_report "MD5 of a ${SIZE_MIB} MiB image" "$ours MiB/s" "OpenSSL MD5" "$theirs MiB/s" "$ratio" "peak ${peak} MiB" "0.9 or more"
