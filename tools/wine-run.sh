#!/bin/bash
# Runs one Windows program (Chinese locale: code page 936) of the project under Wine in a test prefix.
# Used by CTest as the cross-compiling emulator; never falls back to ~/.wine.
#   BRENVOX_TESTBED      the test bed folder (made by tools/testbed.sh)
#   BRENVOX_BED          the bed to run in (default: the one CTest allotted
#                        the test, see tools/lib/bed.sh); the program sees
#                        it as its BRENVOX_TESTBED
#   BRENVOX_PREFIX_NAME  p64 (default) or p32
#   BRENVOX_XVFB_DISPLAY  the session's display (every program gets it; a
#                        bed's own display wins)
#   BRENVOX_NEEDS_DISPLAY=1  the program shows windows: refuse to run without a display
#   BRENVOX_WINE_RUN_RETRY_LOG  where retried starts are counted (default:
#                        wine-run-retries.log in the test bed)
#   BRENVOX_START_MARKS=1  the program leaves a start mark (every test
#                        program of the project does, see below)
# Whenever the program ends with a status other than 0, one line on
# standard error names it, its status and how long it ran, and says so when
# it printed nothing at all.
set -u
if [ -z "${BRENVOX_TESTBED:-}" ] || [ ! -f "$BRENVOX_TESTBED/ready" ]; then
  echo "wine-run: no test bed at '${BRENVOX_TESTBED:-}' (run tools/testbed.sh)" >&2
  exit 97
fi
# shellcheck source=lib/bed.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/bed.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_layout.sh"
bed_resolve || exit 97
retry_log=${BRENVOX_WINE_RUN_RETRY_LOG:-$BRENVOX_TESTBED/wine-run-retries.log}
export BRENVOX_TESTBED=$BRENVOX_BED
prefix_name=${BRENVOX_PREFIX_NAME:-p64}
export WINEPREFIX="$BRENVOX_TESTBED/$prefix_name"
[ -d "$WINEPREFIX/drive_c" ] || { echo "wine-run: missing prefix $WINEPREFIX" >&2; exit 97; }
# A z: drive would expose the host's root to the program under test.
[ -e "$WINEPREFIX/dosdevices/z:" ] && { echo "wine-run: $WINEPREFIX has a z: drive" >&2; exit 97; }
# Every drive letter must lead into the test bed (testbed.sh made them so).
tb_real=$(readlink -f "$BRENVOX_TESTBED")
for drive in "$WINEPREFIX"/dosdevices/?:; do
  [ -e "$drive" ] || continue
  case "$(readlink -f "$drive")" in
    "$tb_real"/*) ;;
    *) echo "wine-run: $drive leads outside the test bed" >&2; exit 97 ;;
  esac
done
# Wine's own errors are kept: a start its loader refused (a library not
# found, a display it could not open) ends with a bare status and would
# otherwise say nothing. Its notes of what it leaves unimplemented are
# dropped, and so is its NTLM package's complaint that the host has no
# ntlm_auth (no test signs in), which every program that asks for its
# security packages would print.
export WINEDEBUG=${WINEDEBUG:-fixme-all,err-ntlm}
export HOME="$BRENVOX_TESTBED/home"
export BRENVOX_FIXTURES="$BRENVOX_TESTBED/fixtures"
# Every program of a session gets the session's display, windows or not:
# Wine's desktop process serves the windows of every program of the
# session, and programs without the display beside it leave later windows
# uncreatable.
if [ -n "${BRENVOX_XVFB_DISPLAY:-}" ]; then
  export DISPLAY="$BRENVOX_XVFB_DISPLAY"
elif [ "${BRENVOX_NEEDS_DISPLAY:-0}" = 1 ]; then
  echo "wine-run: this program shows windows and the session has no display" >&2
  exit 97
else
  unset DISPLAY
fi
[ "$prefix_name" = p32 ] && export WINEARCH=win32
# The program starts in C:\ of its prefix, as it would on a real machine: a
# host folder is no drive of the prefix, and every process the program
# starts would complain that it cannot open it.
[ $# -ge 1 ] || { echo "usage: wine-run.sh <program> [arguments]" >&2; exit 97; }
program=$1; shift
[ -e "$program" ] && program=$(readlink -f "$program")
cd "$WINEPREFIX/drive_c"
set -- "$program" "$@"
loader=wine
if [ "$(cat "$BRENVOX_TESTBED/arch")" = x86_64 ]; then
  loader=/usr/lib/wine/wine64
  export WINELOADER=$loader
fi
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

# Wine itself now and then fails to start a process when the machine runs
# short (of file descriptors, of address space): the loader ends before the
# program's first thread exists, mostly with one of the messages below on
# standard error and status 1 (or 134, an assertion of its own start-up),
# and now and then with status 1 and no word at all. Only a program that
# never started is started again. The project's test programs leave a
# start mark (BRENVOX_START_MARK, a file they create before anything else)
# and say so (BRENVOX_START_MARKS=1): such a program that failed without
# its mark never started, whatever Wine printed, and one that left it ran,
# even if a child process whose Wine start failed printed Wine's message.
# A program without marks is started again only on Wine's own message.
# Every retry is said on standard error and counted in the retry log, with
# the test's name (tools/test.sh names them at the end of the run). A
# program that ran and failed, however early, is reported as it ended. So
# is one that a signal ended (a status above 128: killed, or an abort
# without Wine's own start-up message), and whatever ran when this script
# itself was told to stop: a crash is never started again until it passes.
#   "wine client error:0: ..."  the server connection failed before the
#                                 process had a thread (thread id 0)
#   "wine64: dlls/ntdll/unix/virtual.c:...: virtual_init: Assertion ..."
#   "wine: could not exec ...", "wine: failed to start ...",
#   "err:virtual:virtual_alloc_first_teb wine: failed to map the shared
#    user data: c0000018"  (behind Wine's error channel, with no thread
#                           id yet: the address it needs was taken)
#   "... the wine server failed to run"
wine_start_failure() {  # <status> <stderr file>: prints the message when Wine failed to start
  case "$1" in 1|134) ;; *) return 1 ;; esac
  grep -m1 -E '^wine client error:0: |^wine(64)?: dlls/ntdll/unix/[a-z_]+\.c:[0-9]+: [a-z_]*init[a-z_]*: Assertion|^wine: (could not exec|failed to start|failed to load start\.exe)|^(err:virtual:[a-z_]+ )?wine: failed to map the shared user data|the wine server failed to run' "$2"
}

# The NTLM package's complaint comes on Wine's diagnostics channel, which
# also says why a window could not be made: only its line is dropped.
ntlm_complaint=':err:winediag:ntlm_check_version '
# The first of Wine's error lines of a start, for the line that says why it
# is started again.
wine_error() {  # <stderr file>
  grep -v -F "$ntlm_complaint" "$1" | grep -m1 -E '^[0-9a-f]{4}:err:' | cut -c1-300
}

errors=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
# The mark lies in the prefix's own C:, where the program can make it.
mark_name="wine-run-$$-$RANDOM$RANDOM.started"
mark_folder="$WINEPREFIX/drive_c/ProgramData/wine-run"
mkdir -p "$mark_folder"
export BRENVOX_START_MARK="C:\\ProgramData\\wine-run\\$mark_name"
child=
followers=()
signalled=
on_signal() {  # <signal number>: the program is told to end, and never started again
  signalled=$1
  [ -n "$child" ] && kill -TERM "$child" 2>/dev/null
}
trap 'on_signal 15' TERM
trap 'on_signal 2' INT
trap 'on_signal 1' HUP
trap 'rm -f "$errors" "$output" "$mark_folder/$mark_name"' EXIT
started_at=$(date +%s%N)
starts=3
status=0
for attempt in $(seq "$starts"); do
  [ -n "$signalled" ] && { status=$((128 + signalled)); break; }
  : > "$errors"
  : > "$output"
  rm -f "$mark_folder/$mark_name"
  # Both outputs go to files to be read afterwards, and on to the caller as
  # they come.
  "${WINE_FIXED_LAYOUT[@]}" "$loader" "$@" >"$output" 2>"$errors" &
  child=$!
  tail -s 0.1 --pid="$child" -c +1 -f "$output" &
  followers=($!)
  tail -s 0.1 --pid="$child" -c +1 -f "$errors" | grep --line-buffered -v -F "$ntlm_complaint" >&2 &
  followers+=($!)
  wait "$child"
  status=$?
  # A signal to this script ends the wait at once; the program's own end
  # (it was told to end) comes after.
  while kill -0 "$child" 2>/dev/null; do
    wait "$child"
    status=$?
  done
  child=
  wait "${followers[@]}"
  if [ -n "$signalled" ]; then
    echo "wine-run: $1 was stopped by signal $signalled (it ended with status $status); it is not started again" >&2
    status=$((128 + signalled))
    break
  fi
  if [ "$attempt" -lt "$starts" ] && [ "$status" -ne 0 ] && [ ! -e "$mark_folder/$mark_name" ]; then
    message=$(wine_start_failure "$status" "$errors")
    if [ -z "$message" ] && [ "$status" -lt 128 ] && [ "${BRENVOX_START_MARKS:-0}" = 1 ]; then
      message="it left no start mark"
      [ -s "$errors" ] || [ -s "$output" ] || message="it left no start mark and printed nothing"
      wine_said=$(wine_error "$errors")
      [ -n "$wine_said" ] && message="$message; Wine said: $wine_said"
    fi
    if [ -n "$message" ]; then
      echo "wine-run: retry $attempt: Wine failed to start $1 (status $status: $message); starting it again" >&2
      echo "$(date -u +%FT%TZ) ${BRENVOX_TEST_NAME:-?} $1 status $status: $message" >> "$retry_log"
      continue
    fi
  fi
  break
done
if [ "$status" -ne 0 ]; then
  ran_ms=$(( ($(date +%s%N) - started_at) / 1000000 ))
  said="printed $(stat -c %s "$output") bytes on standard output and $(stat -c %s "$errors") on standard error"
  [ -s "$output" ] || [ -s "$errors" ] || said="printed nothing at all"
  mark="it left its start mark"
  if [ ! -e "$mark_folder/$mark_name" ]; then
    mark="it left no start mark"
    wine_said=$(wine_error "$errors")
    [ -n "$wine_said" ] && mark="$mark; Wine said: $wine_said"
  fi
  printf 'wine-run: %s ended with status %d after %d.%03d s in %s; it %s; %s\n' "$1" "$status" \
         $((ran_ms / 1000)) $((ran_ms % 1000)) "$WINEPREFIX" "${said#it }" "$mark" >&2
fi
exit "$status"
