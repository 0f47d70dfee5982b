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
#   BRENVOX_BENCH_ROUNDS=n    rounds of each case (default 5); the medians are reported
#   BRENVOX_BENCH_BASELINE=exe  another build of bench_backup.exe (one from before
#                    a change, say), timed in the same rounds as a third contender
#   BRENVOX_BENCH_KEEP=1  keep the trees for the next run
#
# The machine is shared and its speed drifts by the second, so every round
# times all contenders one after the other, in an order that turns from round
# to round, and the figures are the medians over the rounds. Before each
# timed command a short Wine program runs: the prefix's server and services
# are up for every contender alike, and none of them pays for the prefix's
# own start.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BRENVOX_BUILD:-$ROOT/build}
export BRENVOX_TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
source "$ROOT/bench/lib/report.sh"
SMALL=${1:-3000}
LARGE=${2:-2}
ROUNDS=${BRENVOX_BENCH_ROUNDS:-5}
BASELINE=${BRENVOX_BENCH_BASELINE:-}
EXE="$BUILD/test/bin/bench_backup.exe"
[ -f "$BRENVOX_TESTBED/ready" ] || { echo "run.sh: no test bed at $BRENVOX_TESTBED (run tools/test.sh)" >&2; exit 1; }
[ -f "$EXE" ] || { echo "run.sh: $EXE is not built (cmake --build $BUILD/test --target bench_backup)" >&2; exit 1; }
[ -z "$BASELINE" ] || [ -f "$BASELINE" ] || { echo "run.sh: no baseline $BASELINE" >&2; exit 1; }

HOST=$BRENVOX_TESTBED/p64-d/bench/backup
WIN='D:\bench\backup'
mkdir -p "$HOST"
now() { date +%s.%N; }
seconds() { python3 -c "print('%.2f' % ($2 - $1))"; }
ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }
median() { python3 -c "import statistics, sys; print('%.2f' % statistics.median(map(float, sys.argv[1:])))" "$@"; }
wine_run() { bash "$ROOT/tools/wine-run.sh" "$@"; }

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
# Brings the prefix up (the program only prints its usage).
warm_prefix() { wine_run "$EXE" >/dev/null 2>&1 || true; }
files_in() { find "$1" -type f | wc -l; }

# One timed run of a contender on tree <name> into <out>; prints
# "<seconds> <in-program seconds or -> <files copied>".
run_contender() {  # <contender> <name> <out>
  local start end line inner
  rm -rf "$HOST/$3"; sync
  warm_prefix
  case $1 in
    ours|baseline)
      local exe=$EXE
      [ "$1" = baseline ] && exe=$BASELINE
      start=$(now)
      line=$(wine_run "$exe" "$WIN\\$2" "$WIN\\$3" 2>/dev/null | tr -d '\r' | grep '^backup_seconds=') ||
        { echo "run.sh: $1 failed on $2" >&2; exit 1; }
      end=$(now)
      grep -q ' unfinished=0$' <<<"$line" || { echo "run.sh: $1 left files behind: $line" >&2; exit 1; }
      inner=$(sed 's/^backup_seconds=\([0-9.]*\).*/\1/' <<<"$line")
      ;;
    xcopy)
      start=$(now)
      wine_run xcopy "$WIN\\$2" "$WIN\\$3" /E /I /H /K /Q >/dev/null 2>&1
      end=$(now)
      inner=-
      ;;
    cp)
      start=$(now)
      cp -a "$HOST/$2" "$HOST/$3"
      end=$(now)
      inner=-
      ;;
  esac
  echo "$(seconds "$start" "$end") $inner $(files_in "$HOST/$3")"
  rm -rf "$HOST/$3"
}

# Runs every contender ROUNDS times on tree <name>, turning the order from
# round to round; leaves the figures in the arrays WHOLE_<c> and INNER_<c>.
race() {  # <name> <expected files> <contender>...
  local name=$1 expected=$2
  shift 2
  local contenders=("$@") count=$# round i c result
  for c in "${contenders[@]}"; do eval "WHOLE_$c=(); INNER_$c=()"; done
  for round in $(seq 1 "$ROUNDS"); do
    local shown="round $round:"
    for i in $(seq 0 $((count - 1))); do
      c=${contenders[$(((i + round) % count))]}
      result=($(run_contender "$c" "$name" "out-$c"))
      [ "${result[2]}" = "$expected" ] ||
        { echo "run.sh: $c copied ${result[2]} files of $expected" >&2; exit 1; }
      eval "WHOLE_$c+=(${result[0]}); INNER_$c+=(${result[1]})"
      shown+=" $c ${result[0]} s"
      [ "${result[1]}" = - ] || shown+=" (in program ${result[1]} s)"
    done
    echo "$shown"
  done
}

contenders_with_baseline() {  # <contender>...: the list, and the baseline when there is one
  echo "$@" ours
  [ -z "$BASELINE" ] || echo baseline
}

if [ "$SMALL" -gt 0 ]; then
  name=small-$SMALL
  path=$(tree "$name" make_small "$SMALL")
  warm "$path"
  race "$name" "$(files_in "$path")" $(contenders_with_baseline xcopy)
  ours=$(median "${WHOLE_ours[@]}")
  theirs=$(median "${WHOLE_xcopy[@]}")
  line="$SMALL small files, medians of $ROUNDS rounds: VLBackup ${ours} s (in program $(median "${INNER_ours[@]}") s)"
  [ -z "$BASELINE" ] ||
    line+=", baseline $(median "${WHOLE_baseline[@]}") s (in program $(median "${INNER_baseline[@]}") s)"
  echo "$line, xcopy ${theirs} s: ratio $(ratio "$theirs" "$ours")"
  bench_report "backup of $SMALL small files" "$ours s" "xcopy /E /I /H /K (Wine)" "$theirs s" \
               "$(ratio "$theirs" "$ours")" "-" "1.0 or more"
fi

if [ "$LARGE" -gt 0 ]; then
  name=large-$LARGE
  path=$(tree "$name" make_large "$LARGE")
  warm "$path"
  race "$name" "$(files_in "$path")" $(contenders_with_baseline cp)
  # Against a host tool, Wine's own start is left out: the program's time.
  ours=$(median "${INNER_ours[@]}")
  theirs=$(median "${WHOLE_cp[@]}")
  line="$LARGE x 256 MiB, medians of $ROUNDS rounds: VLBackup ${ours} s (in program)"
  [ -z "$BASELINE" ] || line+=", baseline $(median "${INNER_baseline[@]}") s"
  echo "$line, cp -a ${theirs} s: ratio $(ratio "$theirs" "$ours")"
  bench_report "backup of $LARGE x 256 MiB" "$ours s" "cp -a (host)" "$theirs s" "$(ratio "$theirs" "$ours")" "-" \
               "0.8 or more"
fi
[ "${BRENVOX_BENCH_KEEP:-0}" = 1 ] || rm -rf "$HOST"/small-* "$HOST"/large-*
