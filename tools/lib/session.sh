# The run-time around the tests: the project's test services, Wine sessions
# that stay up for the whole run, and their Xvfb displays. Everything is
# stopped by its process id.
#
#   session_start <testbed> <arch> <services-state-dir> [<beds>]
#
# With <beds> (the tests): the prepared test bed is copied into that many
# beds, <testbed>/beds/<id>/, each with a wineserver and an Xvfb display of
# its own, and <testbed>/beds.json tells CTest about them (see
# tools/lib/bed.sh). Without it (the demo): one session in <testbed> itself.
#
#   session_start_single <testbed>
#
# Only the Wine session and display of <testbed> itself, no services (the
# review sheets).
#
#   session_restore_bed <bed>
#
# Makes a bed fresh again between two tests (tools/bed-test.sh): its Wine
# processes and every session a test recorded in it end, its prefixes,
# drives and home are made the prepared bed's again, and its wineserver is
# started anew (the registry lives in the server), on the same display.
#
#   session_bed_count <testbed>
#
# How many beds this machine holds: processors, memory and disk; says why.
#
# Each test bed's prefixes have, besides d:, a small drive e: of their own
# ($SESSION_SMALL_DRIVE_MB MB, a tmpfs mounted in the bed), where a test
# can fill a drive for real; it is typed a RAM disk (tools/testbed.sh), so
# that it is never a data drive unless a test says so. Mounting needs
# root: elsewhere e: is a plain folder of the bed, and the tests that need
# a full drive say so.
source "$(dirname "${BASH_SOURCE[0]}")/wine_layout.sh"
SESSION_BEDS=()
SESSION_SINGLE=
SESSION_SERVICES=
SESSION_ARCH=
SESSION_SMALL_DRIVE_MB=64

session_wine() {
  if [ "$SESSION_ARCH" = x86_64 ]; then echo /usr/lib/wine/wine64; else echo wine; fi
}

session_start() {  # <testbed> <arch> <services-state-dir> [<beds>]
  local testbed=$1 state=$3 beds=${4:-}
  SESSION_ARCH=$2
  SESSION_SERVICES=$state
  bash "$ROOT/tools/services.sh" start "$state"
  # shellcheck disable=SC1091
  [ -f "$state/env" ] && source "$state/env"
  export BRENVOX_TESTBED="$testbed"
  if [ -z "$beds" ]; then
    session_start_single "$testbed"
    return
  fi
  session_make_beds "$testbed" "$beds" || return 1
  local id pids=() failed=0
  for id in $(seq 0 $((beds - 1))); do
    SESSION_BEDS+=("$testbed/beds/$id")
    session_start_bed "$testbed/beds/$id" "" &
    pids+=($!)
  done
  local pid
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" = 0 ] || { echo "session: a test bed's session did not start" >&2; return 1; }
  session_write_spec "$testbed" "$beds"
}

session_start_single() {  # <testbed>
  SESSION_SINGLE=$1
  [ -n "$SESSION_ARCH" ] || SESSION_ARCH=$(cat "$1/arch")
  session_start_bed "$1" "${BRENVOX_SESSION_DISPLAY:-}" || return 1
  export BRENVOX_XVFB_DISPLAY
  BRENVOX_XVFB_DISPLAY=$(cat "$1/display")
}

# Copies of the prepared bed, made anew for every run: what one run's tests
# left behind never reaches the next run. The beds of an earlier run that
# was killed before its stop are ended first, by the ids they recorded:
# their servers would otherwise go on in folders that are gone.
session_make_beds() {  # <testbed> <count>
  local testbed=$1 count=$2 id old
  for old in "$testbed"/beds/*/; do
    [ -f "$old/copied" ] && session_stop_bed "${old%/}"
  done
  # A run killed before its stop leaves its small drives mounted.
  [ -d "$testbed/beds" ] && session_unmount_small_drives "$testbed/beds"
  rm -rf "$testbed/beds" "$testbed/beds.json"
  mkdir -p "$testbed/beds"
  for id in $(seq 0 $((count - 1))); do
    session_copy_bed "$testbed" "$testbed/beds/$id" &
  done
  wait
  for id in $(seq 0 $((count - 1))); do
    [ -f "$testbed/beds/$id/copied" ] || { echo "session: bed $id could not be copied" >&2; return 1; }
  done
}

# A prefix or the home of the prepared bed as tools/testbed.sh made them
# (its pristine copy): never what a review sheet, a benchmark or a program
# run by hand left in the prepared bed's own.
session_pristine() {  # <prepared testbed> <p64|p32|home>
  if [ -d "$1/pristine/$2" ]; then echo "$1/pristine/$2"; else echo "$1/$2"; fi
}

session_copy_bed() {  # <prepared testbed> <bed folder>
  local source=$1 bed=$2 prefix
  mkdir -p "$bed"
  cp -a --reflink=auto "$source/fixtures" "$bed/" || return 1
  cp -a --reflink=auto "$(session_pristine "$source" home)" "$bed/home" || return 1
  for prefix in p64 p32; do
    [ -d "$(session_pristine "$source" $prefix)/drive_c" ] || continue
    cp -a --reflink=auto "$(session_pristine "$source" $prefix)" "$bed/$prefix" || return 1
    mkdir -p "$bed/$prefix-d"
    session_mount_small_drive "$bed/$prefix-e"
    # The drives lead into this bed, as tools/wine-run.sh demands.
    ln -sfn "$bed/$prefix-d" "$bed/$prefix/dosdevices/d:"
    ln -sfn "$bed/$prefix-e" "$bed/$prefix/dosdevices/e:"
    ln -sfn "$bed/fixtures" "$bed/$prefix/dosdevices/t:"
  done
  cp "$source/arch" "$source/ready" "$bed/"
  [ -f "$source/regwatch.exe" ] && cp "$source/regwatch.exe" "$bed/"
  readlink -f "$source" > "$bed/source"
  : > "$bed/copied"
}

# The prefixes, drives and home of the prepared bed, again. Only what
# differs is copied; the drive links stay the bed's own.
session_sync_bed() {  # <bed>
  local bed=$1 source prefix
  source=$(cat "$bed/source" 2>/dev/null) && [ -f "$source/ready" ] || {
    echo "session: $bed names no prepared bed to be made from" >&2; return 1; }
  rsync -a --delete "$(session_pristine "$source" home)/" "$bed/home/" || return 1
  rsync -a --delete "$source/fixtures/" "$bed/fixtures/" || return 1
  for prefix in p64 p32; do
    [ -d "$(session_pristine "$source" $prefix)/drive_c" ] || continue
    rsync -a --delete --exclude=/dosdevices/d: --exclude=/dosdevices/e: --exclude=/dosdevices/t: \
          "$(session_pristine "$source" $prefix)/" "$bed/$prefix/" || return 1
    rm -rf "$bed/$prefix-d"
    mkdir -p "$bed/$prefix-d"
    # The small drive stays mounted: only what is on it goes.
    [ -d "$bed/$prefix-e" ] && find "$bed/$prefix-e" -mindepth 1 -delete
  done
  return 0
}

# The small drive of a prefix: a tmpfs of its own at <folder>, when this
# user may mount one; else the folder is left a plain one.
session_mount_small_drive() {  # <folder>
  mkdir -p "$1"
  [ "$(id -u)" = 0 ] || return 0
  mount -t tmpfs -o "size=${SESSION_SMALL_DRIVE_MB}m,mode=0755" brenvox-small-drive "$1" 2>/dev/null || {
    echo "session: no small drive at $1 (the tmpfs mount failed)" >&2; return 0; }
}

# Unmounts every small drive below <folder> (a bed, or the beds' folder).
session_unmount_small_drives() {  # <folder>
  local root point
  root=$(readlink -f "$1") || return 0
  [ -n "$root" ] || return 0
  awk -v root="$root/" '$1 == "brenvox-small-drive" && index($2, root) == 1 { print $2 }' /proc/mounts 2>/dev/null |
    while read -r point; do umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null; done
  return 0
}

# A bed's session: its display first (Wine's desktop process binds to the
# display of the first program of a session, and a desktop started without
# one refuses every window later; so every program of the bed, wineboot
# included, gets that display), then its wineserver, kept up for the run.
# A caller's own display (the demo on a desktop) wins over a private Xvfb.
session_start_bed() {  # <bed> <display or empty>
  local bed=$1 display=$2
  if [ -z "$display" ]; then
    display=$(session_start_xvfb "$bed") || return 1
  fi
  echo "$display" > "$bed/display"
  session_start_wine "$bed"
}

# The wineserver of each prefix of the bed and its boot. A bed whose
# server or boot failed is no bed: its tests would fail for it, one by one.
# Each server's process id is kept in the bed, and so is what a fresh bed's
# C:\ holds (tools/bed-test.sh compares C:\ with it after every test).
# A test bed (one a run copied) also gets its registry watch (session_
# start_regwatch). The boot runs in the tests' own locale: Wine writes the
# locale's keys anew at the first program of another one.
session_start_wine() {  # <bed>
  local bed=$1 display prefix arch_env status name
  display=$(cat "$bed/display")
  for prefix in "$bed"/p64 "$bed"/p32; do
    [ -d "$prefix/drive_c" ] || continue
    name=$(basename "$prefix")
    arch_env=()
    [ "$name" = p32 ] && arch_env=(WINEARCH=win32)
    # Started with its output away from ctest's pipes: Wine's background
    # processes inherit it, and ctest would wait for them to close it.
    status=0
    env WINEPREFIX="$prefix" WINEDEBUG=-all HOME="$bed/home" DISPLAY="$display" "${arch_env[@]}" \
        wineserver -p </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" = 0 ] || { echo "session: the wineserver of $prefix did not start (status $status)" >&2; return 1; }
    session_server_pid "$prefix" > "$bed/wineserver-$name.pid"
    env WINEPREFIX="$prefix" WINEDEBUG=-all HOME="$bed/home" WINELOADER="$(session_wine)" DISPLAY="$display" \
        LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "${arch_env[@]}" "${WINE_FIXED_LAYOUT[@]}" "$(session_wine)" wineboot \
        </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" = 0 ] || { echo "session: wineboot failed in $prefix (status $status)" >&2; return 1; }
    ls -A "$prefix/drive_c" > "$bed/c-root-$name"
    if [ -f "$bed/copied" ] && [ -f "$bed/regwatch.exe" ]; then
      session_start_regwatch "$bed" "$prefix" "${arch_env[@]}" || return 1
    fi
  done
}

# The watch over the registry of a bed's prefix (tests/testbed/programs/
# regwatch.c): it reads the fresh bed's registry, then names the port it
# answers on, in <bed>/regwatch-<prefix>.port. Its first line comes through
# a pipe, so the start waits for the line, or for the watch's end.
session_start_regwatch() {  # <bed> <prefix> [environment...]
  local bed=$1 prefix=$2 name line="" pipe; shift 2
  name=$(basename "$prefix")
  rm -f "$bed/regwatch-$name.port"
  pipe="$bed/regwatch-$name.pipe"
  rm -f "$pipe"
  mkfifo "$pipe" || return 1
  env WINEPREFIX="$prefix" WINEDEBUG=-all HOME="$bed/home" WINELOADER="$(session_wine)" \
      DISPLAY="$(cat "$bed/display")" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "$@" \
      "$(session_wine)" "$bed/regwatch.exe" </dev/null >"$pipe" 2>"$bed/regwatch-$name.log" &
  IFS= read -r -t 300 line < "$pipe" || true
  rm -f "$pipe"
  case "$line" in
    "port "[0-9]*) line=${line#port }; echo "${line%% *}" > "$bed/regwatch-$name.port" ;;
    *) echo "session: the registry watch of $prefix did not start: $(cat "$bed/regwatch-$name.log")" >&2
       return 1 ;;
  esac
}

# The process id of the wineserver of <prefix>: the server process whose
# environment names that prefix.
session_server_pid() {  # <prefix>
  local file pid
  for file in $(grep -lzxF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    case "$(cat "/proc/$pid/comm" 2>/dev/null)" in wineserver*) echo "$pid"; return 0 ;; esac
  done
}

# An Xvfb that picks a free display itself and names it (-displayfd): two
# runs on one machine can never take the same number. Prints ":<n>".
session_start_xvfb() {  # <bed>: leaves the server's pid in <bed>/xvfb.pid
  local bed=$1 number="" tries
  rm -f "$bed/xvfb.number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$bed/xvfb.number" </dev/null >/dev/null 2>&1 &
  local pid=$!
  echo "$pid" > "$bed/xvfb.pid"
  # Xvfb writes the number and then its line's end: a number read before
  # the end may be only its first digits.
  for tries in $(seq 300); do
    if [ -s "$bed/xvfb.number" ] && [ -z "$(tail -c 1 "$bed/xvfb.number")" ]; then
      number=$(head -1 "$bed/xvfb.number" | tr -dc 0-9)
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$number" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "session: Xvfb for $bed named no display" >&2
    kill "$pid" 2>/dev/null
    return 1
  fi
  echo ":$number"
}

# CTest's resource specification: one bed, one slot each.
session_write_spec() {  # <testbed> <count>
  local testbed=$1 count=$2 id entries=""
  for id in $(seq 0 $((count - 1))); do
    entries+="${entries:+, }{\"id\": \"$id\", \"slots\": 1}"
  done
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"bed": [%s]}]}\n' "$entries" > "$testbed/beds.json"
}

# is_process <pid> <name>: the process exists and its command (its first
# word, or the kernel's name of it) is <name>.
session_is_process() {
  local pid=$1 name=$2 first
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  first=$(tr '\0' '\n' < "/proc/$pid/cmdline" 2>/dev/null | head -1)
  [ "$(basename "$first")" = "$name" ] || [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ]
}

# Ends the Wine sessions a test recorded in the bed (<bed>/held/<name>,
# see tests/road/road_session.py): lines "prefix <path>" and
# "pid <pid> <program>", each ended by its own server or its id.
session_end_held() {  # <bed>
  local record key value program
  for record in "$1"/held/*; do
    [ -f "$record" ] || continue
    while read -r key value program; do
      case "$key" in
        prefix) [ -d "$value" ] && WINEPREFIX="$value" wineserver -k >/dev/null 2>&1 ;;
      esac
    done < "$record"
    while read -r key value program; do
      case "$key" in
        pid) session_is_process "$value" "$program" && kill -KILL "$value" 2>/dev/null ;;
      esac
    done < "$record"
    rm -f "$record"
  done
  return 0
}

# Ends the Wine processes of the bed's own prefixes: their server ends
# them, and then the server itself, by its recorded id, if it is still up.
session_end_wine() {  # <bed>
  local bed=$1 prefix name pid
  session_end_held "$bed"
  for prefix in "$bed"/p64 "$bed"/p32; do
    [ -d "$prefix" ] || continue
    name=$(basename "$prefix")
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
    pid=$(cat "$bed/wineserver-$name.pid" 2>/dev/null || true)
    session_is_process "$pid" wineserver64 || session_is_process "$pid" wineserver || pid=
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -f "$bed/wineserver-$name.pid"
  done
  return 0
}

session_restore_bed() {  # <bed>
  local bed=$1
  session_end_wine "$bed"
  session_sync_bed "$bed" || return 1
  session_start_wine "$bed"
}

session_stop_bed() {  # <bed>
  local bed=$1 pid
  session_end_wine "$bed"
  session_unmount_small_drives "$bed"
  pid=$(cat "$bed/xvfb.pid" 2>/dev/null || true)
  session_is_process "$pid" Xvfb && kill "$pid" 2>/dev/null
  rm -f "$bed/xvfb.pid" "$bed/display"
  return 0
}

session_stop() {
  # Runs from exit traps: every step is tried, whatever failed before it.
  set +e
  local bed
  for bed in "${SESSION_BEDS[@]}"; do
    session_stop_bed "$bed" &
  done
  wait
  [ -n "$SESSION_SINGLE" ] && session_stop_bed "$SESSION_SINGLE"
  [ -n "$SESSION_SERVICES" ] && bash "$ROOT/tools/services.sh" stop "$SESSION_SERVICES" || true
}

# A bed's share of the machine. Measured on a bed at rest: its Xvfb and
# Wine's idle processes take 140 MB (proportional set sizes); a test's
# programs at work, their desktop and their console take as much again and
# more, so 400 MB a bed. On disk a bed is a copy of the prepared bed (its
# size is read here) and what its tests write there (images, backups):
# 512 MB more, and a road test's Wine session, which copies the prepared
# p64 prefix again for the time it runs (tests/road/road_session.py).
SESSION_BED_MEMORY_MB=400
SESSION_BED_SCRATCH_MB=512

session_bed_count() {  # <testbed>: prints the count; says how it was chosen on standard error
  local testbed=$1 cpus available_mb free_mb bed_mb prefix_mb old_mb by_memory by_disk count
  cpus=$(nproc)
  available_mb=$(( $(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / 1024 ))
  # (du's status tells of the prefix that this machine does not make.)
  # The p64 prefix counts twice: the bed's copy and a road session's.
  prefix_mb=$(du -smc "$testbed"/p64 2>/dev/null | tail -1 | cut -f1 || true)
  bed_mb=$(du -smc "$testbed"/p32 "$testbed"/fixtures "$testbed"/home 2>/dev/null | tail -1 | cut -f1 || true)
  bed_mb=$((${bed_mb:-0} + 2 * ${prefix_mb:-0} + SESSION_BED_SCRATCH_MB))
  # The beds of the last run go before the new ones are made.
  old_mb=$(du -smc "$testbed"/beds 2>/dev/null | tail -1 | cut -f1 || true)
  free_mb=$(( $(df -Pm "$testbed" | awk 'NR == 2 {print $4}') + ${old_mb:-0} ))
  by_memory=$((available_mb / SESSION_BED_MEMORY_MB))
  by_disk=$((free_mb / bed_mb))
  count=$cpus
  [ "$by_memory" -lt "$count" ] && count=$by_memory
  [ "$by_disk" -lt "$count" ] && count=$by_disk
  [ "$count" -ge 1 ] || count=1
  echo "== test beds: $count (processors: $cpus; memory: $available_mb MB available, $SESSION_BED_MEMORY_MB MB a bed," \
       "room for $by_memory; disk: $free_mb MB free, $bed_mb MB a bed, room for $by_disk; BRENVOX_BEDS=<n> chooses)" >&2
  echo "$count"
}
