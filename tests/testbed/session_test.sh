#!/bin/bash
# The test session's set-up says when it failed, and a test cannot slip out
# of its bed (tools/lib/session.sh, tools/lib/bed.sh, tools/test.sh):
#   - a bed whose wineboot failed fails its start;
#   - the display number Xvfb names is read whole, never its first digits
#     only (here an Xvfb that writes its number in two parts);
#   - a BRENVOX_BED left in the environment that is not the bed CTest gave
#     the test is refused;
#   - the beds of an earlier run that was killed before its stop are ended
#     by the process ids they recorded before their folders go;
#   - a second test run in the build folder of this run is refused at
#     once, and touches nothing;
#   - a bed is made, and made fresh again, from the prepared bed as
#     tools/testbed.sh made it, never from what a program run in the
#     prepared bed's own prefix left there (a benchmark, a review sheet),
#     and testbed.sh undoes that too;
#   - a bed's small drive, when the session runs as root, stays mounted
#     and is emptied when the bed is made fresh again, and its stop
#     unmounts it;
#   - the beds a disk is given room for hold a road test's own copy of
#     the prefix too.
#   session_test.sh <probe.exe>   (tests/testbed/programs/exit_with.c)
set -u
PROBE=${1:?usage: session_test.sh <probe.exe>}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../tools/lib/bed.sh
source "$ROOT/tools/lib/bed.sh"
bed_resolve || exit 1
# shellcheck source=../../tools/lib/session.sh
source "$ROOT/tools/lib/session.sh"
SESSION_ARCH=$(cat "$BRENVOX_BED/arch")
work=$(mktemp -d "${TMPDIR:-/tmp}/session_test.XXXXXX")
cleanup() {
  [ -n "${fake_xvfb:-}" ] && kill "$fake_xvfb" 2>/dev/null
  [ -d "$work/broken/p64" ] && WINEPREFIX="$work/broken/p64" wineserver -k 2>/dev/null
  # The beds made here have small drives mounted in them, which rm cannot take.
  session_unmount_small_drives "$work"
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
expect() {  # <what> <command...>
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# A bed whose prefix has its registry but no C: drive: its server starts,
# its boot cannot.
mkdir -p "$work/broken/p64/drive_c" "$work/broken/p64/dosdevices" "$work/broken/home"
cp "$BRENVOX_BED"/p64/*.reg "$work/broken/p64/"
cp "$BRENVOX_BED"/p64/.update-timestamp "$work/broken/p64/" 2>/dev/null
session_start_bed "$work/broken" "$BRENVOX_XVFB_DISPLAY" 2>"$work/broken.err"
code=$?
expect "a bed whose boot failed fails its start (status $code)" [ "$code" != 0 ]
expect "and says so" grep -q "wineboot failed in $work/broken/p64" "$work/broken.err"

# An Xvfb that names display 12 in two writes, "1" and then "2\n".
mkdir -p "$work/bin" "$work/xbed"
cat > "$work/bin/Xvfb" <<'EOF'
#!/bin/bash
printf 1 >&3
sleep 1
printf '2\n' >&3
exec sleep 60
EOF
chmod +x "$work/bin/Xvfb"
display=$(PATH="$work/bin:$PATH" session_start_xvfb "$work/xbed" 2>"$work/xvfb.err")
fake_xvfb=$(cat "$work/xbed/xvfb.pid" 2>/dev/null)
expect "the display is read whole (:12, read '$display')" [ "$display" = ":12" ]

# A bed in the environment that CTest did not give this test.
mkdir -p "$work/other"
cp "$BRENVOX_BED/ready" "$BRENVOX_BED/arch" "$work/other/"
BRENVOX_BED="$work/other" "$ROOT/tools/wine-run.sh" "$PROBE" "D:\\left.txt" 0 2>"$work/left.err"
code=$?
expect "a bed left in the environment is refused (status $code)" [ "$code" = 97 ]
expect "and the refusal says why" grep -q "BRENVOX_BED=$work/other was left in the environment" "$work/left.err"
BRENVOX_BED="$BRENVOX_BED" "$ROOT/tools/wine-run.sh" "$PROBE" "D:\\tests\\session_test.txt" 0 2>"$work/own.err"
code=$?
expect "the bed CTest gave, named again, is taken (status $code)" [ "$code" = 0 ]
rm -f "$BRENVOX_BED/p64-d/tests/session_test.txt"

# An earlier run's bed, killed before its stop: its Xvfb and a session a
# test recorded in it still run. The prepared bed here has no prefix, so
# that the new bed is made at once.
mkdir -p "$work/earlier/fixtures" "$work/earlier/home" "$work/earlier/beds/0/held"
cp "$BRENVOX_BED/ready" "$BRENVOX_BED/arch" "$work/earlier/"
: > "$work/earlier/beds/0/copied"
# Not this script's children (session_make_beds waits for its own).
earlier_xvfb=$( (bash -c 'exec -a Xvfb sleep 300' </dev/null >/dev/null 2>&1 & echo $!) )
earlier_held=$( (sleep 300 </dev/null >/dev/null 2>&1 & echo $!) )
echo "$earlier_xvfb" > "$work/earlier/beds/0/xvfb.pid"
echo "pid $earlier_held sleep" > "$work/earlier/beds/0/held/road-Earlier"
session_make_beds "$work/earlier" 1 2>"$work/earlier.err"
gone() {  # <pid>: ended (its parent, init, may not have reaped it yet)
  local i
  for i in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    [ "$(ps -o stat= -p "$1" | cut -c1)" = Z ] && return 0
    sleep 0.1
  done
  return 1
}
expect "the earlier run's Xvfb was ended by its id" gone "$earlier_xvfb"
expect "the session it recorded was ended by its id" gone "$earlier_held"
expect "the new bed was made" [ -f "$work/earlier/beds/0/copied" ]
kill -KILL "$earlier_xvfb" "$earlier_held" 2>/dev/null

# A prepared bed whose own prefix a program ran in: a file in its C: and
# a value in its registry files that the pristine copy has not.
prepared="$work/prepared"
mkdir -p "$prepared/pristine/p64/drive_c/windows" "$prepared/pristine/p64/dosdevices" \
         "$prepared/pristine/home" "$prepared/fixtures" "$prepared/p64-d"
echo "fresh registry" > "$prepared/pristine/p64/system.reg"
echo "$(cat "$BRENVOX_BED/ready" | cut -d' ' -f1) $SESSION_ARCH" > "$prepared/ready"
cp "$BRENVOX_BED/arch" "$prepared/"
ln -s "$prepared/p64-d" "$prepared/pristine/p64/dosdevices/d:"
cp -a "$prepared/pristine/p64" "$prepared/pristine/home" "$prepared/"
echo "a benchmark's value" >> "$prepared/p64/system.reg"
echo left > "$prepared/p64/drive_c/left.txt"
session_copy_bed "$prepared" "$prepared/beds/0" 2>"$work/pristine.err"
expect "a new bed has the registry as made" [ "$(cat "$prepared/beds/0/p64/system.reg")" = "fresh registry" ]
expect "and not the file left in the prepared bed" [ ! -e "$prepared/beds/0/p64/drive_c/left.txt" ]
echo "a test's value" >> "$prepared/beds/0/p64/system.reg"
session_sync_bed "$prepared/beds/0" 2>>"$work/pristine.err"
expect "a bed made fresh again has it as made too" [ "$(cat "$prepared/beds/0/p64/system.reg")" = "fresh registry" ]
expect "and its drives still lead into it" \
  [ "$(readlink "$prepared/beds/0/p64/dosdevices/d:")" = "$prepared/beds/0/p64-d" ]
expect "its small drive too" \
  [ "$(readlink "$prepared/beds/0/p64/dosdevices/e:")" = "$prepared/beds/0/p64-e" ]
if [ "$(id -u)" = 0 ]; then
  small=$(readlink -f "$prepared/beds/0/p64-e")
  mounted() { awk -v p="$small" '$1 == "brenvox-small-drive" && $2 == p' /proc/mounts | grep -q .; }
  echo filled > "$prepared/beds/0/p64-e/filled.bin"
  session_sync_bed "$prepared/beds/0" 2>>"$work/pristine.err"
  expect "a bed made fresh again keeps its small drive mounted" mounted
  expect "and empty" [ -z "$(ls -A "$prepared/beds/0/p64-e")" ]
  session_stop_bed "$prepared/beds/0" 2>>"$work/pristine.err"
  expect "a bed's stop unmounts its small drive" bash -c "! awk '\$2 == \"$small\"' /proc/mounts | grep -q ."
fi
bash "$ROOT/tools/testbed.sh" "$prepared" "$SESSION_ARCH" >"$work/testbed.out" 2>&1
expect "the test bed's set-up takes it for ready" grep -q "is ready" "$work/testbed.out"
expect "and makes its own prefix as made again" [ "$(cat "$prepared/p64/system.reg")" = "fresh registry" ]
expect "without the file left there" [ ! -e "$prepared/p64/drive_c/left.txt" ]

# A bed on disk: a copy of the prepared bed, what its tests write there,
# and, while a road test runs in it, the road session's second copy of the
# prefix. A disk with room for seven beds without that copy but for six
# only with it holds six.
sized="$work/sized"
mkdir -p "$sized/p64" "$sized/fixtures" "$sized/home"
head -c $((40 * 1024 * 1024)) /dev/zero > "$sized/p64/system32.bin"
prefix_mb=$(du -sm "$sized/p64" | cut -f1)
share_mb=$((prefix_mb + SESSION_BED_SCRATCH_MB + prefix_mb))
disk_mb=$(((share_mb - prefix_mb) * 7))
count=$(df() { printf 'Filesystem 1048576-blocks Used Available Capacity Mounted\nfake 0 0 %s 0%% /\n' "$disk_mb"; }
        nproc() { echo 64; }
        SESSION_BED_MEMORY_MB=1
        session_bed_count "$sized" 2>"$work/count.err")
expect "a disk of $disk_mb MB holds $count beds of $share_mb MB with their road copies" \
  [ "$count" = 6 ]

# A second run in this run's build folder.
if [ -z "${BRENVOX_TEST_RUN_LOCK:-}" ]; then
  expect "this test runs inside tools/test.sh, which holds the build folder's lock" false
else
  build=$(dirname "$BRENVOX_TEST_RUN_LOCK")
  started=$SECONDS
  BRENVOX_BUILD="$build" timeout 120 bash "$ROOT/tools/test.sh" --prepare-only >"$work/second.out" 2>&1
  code=$?
  expect "a second run in $build is refused (status $code)" [ "$code" = 75 ]
  expect "at once ($((SECONDS - started)) s)" [ $((SECONDS - started)) -lt 10 ]
  expect "it says why" grep -q "another test run is using the build folder $build" "$work/second.out"
  expect "it built nothing" bash -c "! grep -q '^== packages' '$work/second.out'"
fi

if [ "$failures" -ne 0 ]; then
  for file in "$work"/*.err "$work"/*.out; do [ -f "$file" ] && { echo "---- $(basename "$file"):"; cat "$file"; }; done
  exit 1
fi
