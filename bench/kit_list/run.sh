#!/bin/bash
# Paints per second of a 1,000-row list scrolled through, against the same
# list with only the visible rows built, and the list's memory per row;
# under Wine in the test bed, on a display of its own.
#   bench/kit_list/run.sh [rows, default 1000] [paints, default 3000]
#   BRENVOX_BUILD    build folder (default build/), with the test tree and
#                    test bed made by tools/test.sh
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
source "$ROOT/bench/lib/display_bench.sh"
out=$(display_bench_run bench_kit_list "$@")
echo "$out"
source "$ROOT/bench/lib/report.sh"
rates=$(sed -n 's/^paints per second: \([0-9]*\) rows \([0-9.]*\), \([0-9]*\) rows \([0-9.]*\)$/\1 \2 \3 \4/p' <<<"$out")
ratio=$(sed -n 's/^ratio ([^)]*): \([0-9.]*\).*/\1/p' <<<"$out")
per_row=$(sed -n 's/^memory per row, \([0-9]*\) rows: .*the list.s \([0-9.]*\) bytes.*/\2 B at \1 rows/p' <<<"$out" | paste -sd, -)
if [ -n "$rates" ]; then
  read -r rows long_rate visible short_rate <<<"$rates"
  bench_report "list painting, $rows rows scrolled" "$long_rate paints/s" "same list, $visible rows built" \
               "$short_rate paints/s" "$ratio" "list ${per_row:-?} per row" "0.5 or more"
fi
