#!/bin/bash
# The cut of a 5,000-character text into lines 80 pixels wide by the two
# kinds of rich text, against the same text measured once by the same
# back-end; under Wine in the test bed, on a display of its own.
#   bench/kit_richtext/run.sh [cuts, default 200]
#   BRENVOX_BUILD    build folder (default build/), with the test tree and
#                    test bed made by tools/test.sh
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
source "$ROOT/bench/lib/display_bench.sh"
out=$(display_bench_run bench_kit_richtext "$@")
echo "$out"
source "$ROOT/bench/lib/report.sh"
peak=$(sed -n 's/^peak memory \([0-9]*\) KiB$/\1 KiB/p' <<<"$out")
while IFS='|' read -r kind cut once ratio lines; do
  [ -n "$kind" ] || continue
  bench_report "line cut of 5,000 characters, $kind ($lines lines)" "$cut ms" "same text measured once" \
               "$once ms" "$ratio" "peak ${peak:-?}" "0.05 or more"
done < <(sed -n 's/^\(.*\): cut \([0-9.]*\) ms, measured once \([0-9.]*\) ms, ratio \([0-9.]*\), \([0-9]*\) lines$/\1|\2|\3|\4|\5/p' <<<"$out")
