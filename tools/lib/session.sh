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
SESSION_BEDS=()
SESSION_SINGLE=
SESSION_SERVICES=
SESSION_ARCH=
# Files a boot preparation leaves on C:; a bed never brings them along from
# a prepared prefix that a review sheet or a benchmark ran in.
SESSION_BOOT_FILES=(tqldr tqdos.ima tqldr.mbr tqgo.dat bcd.bk boot.bk boot.ini)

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
# left behind never reaches the next run.
session_make_beds() {  # <testbed> <count>
  local testbed=$1 count=$2 id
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

session_copy_bed() {  # <prepared testbed> <bed folder>
  local source=$1 bed=$2 prefix name
  mkdir -p "$bed"
  cp -a --reflink=auto "$source/fixtures" "$source/home" "$bed/" || return 1
  for prefix in p64 p32; do
    [ -d "$source/$prefix/drive_c" ] || continue
    cp -a --reflink=auto "$source/$prefix" "$bed/$prefix" || return 1
    mkdir -p "$bed/$prefix-d"
    # The drives lead into this bed, as tools/wine-run.sh demands.
    ln -sfn "$bed/$prefix-d" "$bed/$prefix/dosdevices/d:"
    ln -sfn "$bed/fixtures" "$bed/$prefix/dosdevices/t:"
    for name in "${SESSION_BOOT_FILES[@]}"; do
      rm -f "$bed/$prefix/drive_c/$name"
    done
  done
  cp "$source/arch" "$source/ready" "$bed/"
  : > "$bed/copied"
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
  local prefix arch_env
  for prefix in "$bed"/p64 "$bed"/p32; do
    [ -d "$prefix/drive_c" ] || continue
    arch_env=()
    [ "$(basename "$prefix")" = p32 ] && arch_env=(WINEARCH=win32)
    # Started with its output away from ctest's pipes: Wine's background
    # processes inherit it, and ctest would wait for them to close it.
    env WINEPREFIX="$prefix" WINEDEBUG=-all HOME="$bed/home" DISPLAY="$display" "${arch_env[@]}" \
        wineserver -p </dev/null >/dev/null 2>&1
    env WINEPREFIX="$prefix" WINEDEBUG=-all HOME="$bed/home" WINELOADER="$(session_wine)" DISPLAY="$display" \
        "${arch_env[@]}" "$(session_wine)" wineboot </dev/null >/dev/null 2>&1 || true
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
  for tries in $(seq 300); do
    number=$(head -1 "$bed/xvfb.number" 2>/dev/null | tr -dc 0-9)
    [ -n "$number" ] && grep -q $'\n' "$bed/xvfb.number" 2>/dev/null && break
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

session_stop_bed() {  # <bed>
  local bed=$1 prefix pid
  for prefix in "$bed"/p64 "$bed"/p32; do
    [ -d "$prefix" ] || continue
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  done
  pid=$(cat "$bed/xvfb.pid" 2>/dev/null || true)
  if [ -n "$pid" ] && tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -q '^Xvfb '; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$bed/xvfb.pid" "$bed/display"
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
