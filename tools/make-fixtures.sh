#!/bin/bash
# Runs every tests/<area>/fixtures.sh on the host, each into its own fresh
# folder below the fixtures drive (T: inside the test prefixes). The
# fixtures are made again only when what makes them changed: the tests'
# scripts and data (everything below tests/ but the C++ sources), the test
# server's tools, this script, the tools' packages, or a built file a
# fixture is taken from (the engine tests unpack the built engine archive).
# Each test bed gets a copy of them, so no test changes the made ones.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:?usage: make-fixtures.sh <fixtures-folder>}
mkdir -p "$OUT"

key=$( {
  cd "$ROOT"
  find tests tools/testserver -type f ! -name '*.cpp' ! -name '*.h' ! -name '*.pyc' -print0 | sort -z |
    xargs -0 sha256sum
  sha256sum tools/make-fixtures.sh
  sha256sum "${BRENVOX_BUILD:-$ROOT/build}/test/res/bin/xlrar-standin.7z" 2>/dev/null || echo "no engine archive"
  dpkg-query -W -f '${Package} ${Version}\n' imagemagick 7zip openssl python3 python3-cryptography mtools \
    dosfstools librsvg2-bin 2>/dev/null || true
} | sha256sum | cut -d' ' -f1)
if [ "$(cat "$OUT/.made" 2>/dev/null)" = "$key" ]; then
  echo "make-fixtures: $OUT is up to date"
  exit 0
fi
rm -f "$OUT/.made"
for script in "$ROOT"/tests/*/fixtures.sh; do
  [ -f "$script" ] || continue
  area=$(basename "$(dirname "$script")")
  rm -rf "${OUT:?}/$area"
  mkdir -p "$OUT/$area"
  bash "$script" "$OUT/$area"
done
echo "$key" > "$OUT/.made"
