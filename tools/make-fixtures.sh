#!/bin/bash
# Runs every tests/<area>/fixtures.sh on the host, each into its own fresh
# folder below the fixtures drive (T: inside the test prefixes).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:?usage: make-fixtures.sh <fixtures-folder>}
mkdir -p "$OUT"
for script in "$ROOT"/tests/*/fixtures.sh; do
  [ -f "$script" ] || continue
  area=$(basename "$(dirname "$script")")
  rm -rf "${OUT:?}/$area"
  mkdir -p "$OUT/$area"
  bash "$script" "$OUT/$area"
done
