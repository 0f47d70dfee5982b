#!/bin/bash
# Runs one Windows program (Chinese locale: code page 936) of the project under Wine in a test prefix.
# Used by CTest as the cross-compiling emulator; never falls back to ~/.wine.
#   BRENVOX_TESTBED      the test bed folder (made by tools/testbed.sh)
#   BRENVOX_PREFIX_NAME  p64 (default) or p32
#   BRENVOX_XVFB_DISPLAY  the session's display (every program gets it)
#   BRENVOX_NEEDS_DISPLAY=1  the program shows windows: refuse to run without a display
set -u
if [ -z "${BRENVOX_TESTBED:-}" ] || [ ! -f "$BRENVOX_TESTBED/ready" ]; then
  echo "wine-run: no test bed at '${BRENVOX_TESTBED:-}' (run tools/testbed.sh)" >&2
  exit 97
fi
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
export WINEDEBUG=${WINEDEBUG:--all}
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
if [ "$(cat "$BRENVOX_TESTBED/arch")" = x86_64 ]; then
  export WINELOADER=/usr/lib/wine/wine64
  exec env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 /usr/lib/wine/wine64 "$@"
fi
exec env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$@"
