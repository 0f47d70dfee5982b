#!/bin/bash
# Every benchmark of the project in one go, then one table: each figure, the
# peer a user would pick instead, the ratio (above 1: better than the peer),
# memory and the goal. Builds and prepares the test tree first, as
# tools/test.sh does, so it also works on a fresh machine.
#   bench/run-all.sh
#   BRENVOX_BUILD  build folder (default build/ in the repo)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$ROOT/tools/test.sh" --prepare-only
export BRENVOX_BUILD=${BRENVOX_BUILD:-$ROOT/build}

RESULTS=$(mktemp /tmp/brenvox-bench.XXXXXX)
trap 'rm -f "$RESULTS"' EXIT
export BRENVOX_BENCH_RESULTS=$RESULTS

failed=()
for bench in "$ROOT"/bench/*/run.sh; do
  name=$(basename "$(dirname "$bench")")
  echo "== bench $name"
  if ! bash "$bench"; then
    failed+=("$name")
    echo "== bench $name FAILED"
  fi
done

echo
python3 - "$RESULTS" <<'PY'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
head = ["figure", "ours", "peer", "peer's", "ratio", "memory", "goal"]
rows = [head] + [row + [""] * (len(head) - len(row)) for row in rows]
widths = [max(len(row[i]) for row in rows) for i in range(len(head))]
for n, row in enumerate(rows):
    print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip())
    if n == 0:
        print("  ".join("-" * w for w in widths))
PY
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
