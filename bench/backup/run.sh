#!/bin/bash
# Backup throughput against the host's cp -a, in one run: a tree of 10,000
# small files and a few large ones in the test bed's scratch drive, copied
# once by VLBackup under Wine and once by cp -a on the host; prints both
# times and the ratio cp time / backup time (the aim is 0.8 or more).
#   bench/backup/run.sh [small files, default 10000] [large files of 256 MiB, default 3]
#   BRENVOX_BUILD    build folder (default build/ in the repo)
#   BRENVOX_TESTBED  test bed (default $BRENVOX_BUILD/test/testbed)
#   BRENVOX_BENCH_KEEP=1  keep the tree (about 1 GB) for the next run
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
export BRENVOX_TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
SMALL=${1:-10000}
LARGE=${2:-3}
EXE="$BUILD/test/bin/bench_backup.exe"
[ -f "$BRENVOX_TESTBED/ready" ] || { echo "run.sh: no test bed at $BRENVOX_TESTBED (run tools/test.sh)" >&2; exit 1; }
[ -f "$EXE" ] || { echo "run.sh: $EXE is not built (cmake --build $BUILD/test --target bench_backup)" >&2; exit 1; }

# D:\bench\backup inside the prefix.
HOST=$BRENVOX_TESTBED/p64-d/bench/backup
TREE=$HOST/tree-$SMALL-$LARGE
mkdir -p "$HOST"
if [ ! -f "$TREE/.made" ]; then
  rm -rf "$TREE"
  echo "making $SMALL small and $LARGE large files in $TREE"
  python3 - "$TREE" "$SMALL" <<'PY'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
per_folder = 100
for i in range(count):
    folder = os.path.join(root, "folder%03d" % (i // per_folder), "sub%d" % (i % 4))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "file%05d.dat" % i), "wb") as f:
        f.write(rng.randbytes(rng.randint(512, 16384)))
PY
  mkdir -p "$TREE/large"
  for i in $(seq 1 "$LARGE"); do head -c 256M /dev/urandom > "$TREE/large/big$i.bin"; done
  touch "$TREE/.made"
fi

# Both copies read from a warm cache and start with no dirty pages.
cat_tree() { find "$TREE" -type f -exec cat {} + > /dev/null; }
cat_tree
rm -rf "$HOST/cp-out" "$HOST/backup-out"
sync

start=$(date +%s.%N)
cp -a "$TREE" "$HOST/cp-out"
end=$(date +%s.%N)
cp_seconds=$(python3 -c "print('%.3f' % ($end - $start))")
rm -rf "$HOST/cp-out"
sync

line=$(bash "$ROOT/tools/wine-run.sh" "$EXE" "D:\\bench\\backup\\$(basename "$TREE")" "D:\\bench\\backup\\backup-out" 2>/dev/null | tr -d '\r' | grep '^backup_seconds=')
echo "$line"
backup_seconds=$(echo "$line" | sed 's/^backup_seconds=\([0-9.]*\).*/\1/')
rm -rf "$HOST/backup-out"
[ "${BRENVOX_BENCH_KEEP:-0}" = 1 ] || rm -rf "$TREE"

echo "cp -a: ${cp_seconds} s, VLBackup under Wine: ${backup_seconds} s"
python3 -c "print('ratio (cp time / backup time): %.2f (aim: 0.8 or more)' % ($cp_seconds / $backup_seconds))"
