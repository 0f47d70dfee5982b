#!/bin/bash
# Backup throughput against the copiers a user would reach for, in one run,
# on trees in the test bed's scratch drive (D:\bench\backup):
#   - small files: VLBackup against Windows' own copier, Wine's
#     `xcopy /E /I /H /K`, in the same prefix on the same tree; both timed as
#     whole commands (each pays its own start under Wine);
#   - large files: VLBackup against the host's `cp -a`.
#   bench/backup/run.sh [small files, default 3000] [large files of 256 MiB, default 2]
#   BRENVOX_BUILD    build folder (default build/ in the repo)
#   BRENVOX_TESTBED  test bed (default $BRENVOX_BUILD/test/testbed)
#   BRENVOX_BENCH_KEEP=1  keep the trees for the next run
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
export BRENVOX_TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
source "$ROOT/bench/lib/report.sh"
SMALL=${1:-3000}
LARGE=${2:-2}
EXE="$BUILD/test/bin/bench_backup.exe"
[ -f "$BRENVOX_TESTBED/ready" ] || { echo "run.sh: no test bed at $BRENVOX_TESTBED (run tools/test.sh)" >&2; exit 1; }
[ -f "$EXE" ] || { echo "run.sh: $EXE is not built (cmake --build $BUILD/test --target bench_backup)" >&2; exit 1; }

HOST=$BRENVOX_TESTBED/p64-d/bench/backup
WIN='D:\bench\backup'
mkdir -p "$HOST"
now() { date +%s.%N; }
seconds() { python3 -c "print('%.2f' % ($2 - $1))"; }
ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }

make_small() {  # <tree> <count>
  python3 - "$1" "$2" <<'PY'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
for i in range(count):
    folder = os.path.join(root, "folder%03d" % (i // 100), "sub%d" % (i % 4))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "file%05d.dat" % i), "wb") as f:
        f.write(rng.randbytes(rng.randint(512, 16384)))
PY
}
make_large() {  # <tree> <count>
  mkdir -p "$1"
  local i
  for i in $(seq 1 "$2"); do head -c 256M /dev/urandom > "$1/big$i.bin"; done
}
tree() {  # <name> <maker> <count>: makes the tree once, prints its path
  local path=$HOST/$1
  if [ ! -f "$path/.made" ]; then
    rm -rf "$path"
    echo "making $1" >&2
    "$2" "$path" "$3"
    touch "$path/.made"
  fi
  echo "$path"
}
warm() { find "$1" -type f -exec cat {} + > /dev/null; sync; }
backup() {  # <tree name>: runs VLBackup as a whole program, prints its in-program line
  rm -rf "$HOST/backup-out"
  bash "$ROOT/tools/wine-run.sh" "$EXE" "$WIN\\$1" "$WIN\\backup-out" 2>/dev/null | tr -d '\r' | grep '^backup_seconds='
}

if [ "$SMALL" -gt 0 ]; then
  name=small-$SMALL
  path=$(tree "$name" make_small "$SMALL")
  warm "$path"
  start=$(now); line=$(backup "$name"); end=$(now)
  ours=$(seconds "$start" "$end")
  rm -rf "$HOST/backup-out" "$HOST/xcopy-out"; sync
  start=$(now)
  bash "$ROOT/tools/wine-run.sh" xcopy "$WIN\\$name" "$WIN\\xcopy-out" /E /I /H /K /Q >/dev/null 2>&1
  end=$(now)
  theirs=$(seconds "$start" "$end")
  copied=$(find "$HOST/xcopy-out" -type f | wc -l)
  rm -rf "$HOST/xcopy-out"
  echo "$SMALL small files: VLBackup ${ours} s ($line), xcopy ${theirs} s ($copied files)"
  bench_report "backup of $SMALL small files" "$ours s" "xcopy /E /I /H /K (Wine)" "$theirs s" \
               "$(ratio "$theirs" "$ours")" "-" "1.0 or more"
fi

if [ "$LARGE" -gt 0 ]; then
  name=large-$LARGE
  path=$(tree "$name" make_large "$LARGE")
  warm "$path"
  start=$(now); cp -a "$path" "$HOST/cp-out"; end=$(now)
  theirs=$(seconds "$start" "$end")
  rm -rf "$HOST/cp-out"; sync
  # Against a host tool, Wine's own start is left out: the program's time.
  line=$(backup "$name")
  ours=$(sed 's/^backup_seconds=\([0-9.]*\).*/\1/' <<<"$line")
  rm -rf "$HOST/backup-out"
  echo "$LARGE x 256 MiB: VLBackup ${ours} s ($line), cp -a ${theirs} s"
  bench_report "backup of $LARGE x 256 MiB" "$ours s" "cp -a (host)" "$theirs s" "$(ratio "$theirs" "$ours")" "-" \
               "0.8 or more"
fi
[ "${BRENVOX_BENCH_KEEP:-0}" = 1 ] || rm -rf "$HOST"/small-* "$HOST"/large-*
