#!/bin/bash
# The whole stack as a person uses it: this tree's brenvox.exe under Wine on
# the test session's Xvfb display, driven by real X mouse clicks (xdotool),
# checked by what the X screen shows (import). Start page, start button,
# close button, the question's OK, exit code 0.
#   whole_stack.sh <brenvox.exe>
set -euo pipefail
EXE=${1:?usage: whole_stack.sh <brenvox.exe>}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../tools/lib/bed.sh
source "$ROOT/tools/lib/bed.sh"
bed_resolve || exit 1
[ -n "${BRENVOX_XVFB_DISPLAY:-}" ] || { echo "whole_stack: no Xvfb display (run through tools/test.sh)"; exit 1; }
export DISPLAY=$BRENVOX_XVFB_DISPLAY
work=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
CONVERT=$(command -v convert-im6.q16 || echo /usr/bin/convert)

fail() { echo "whole_stack: $*"; exit 1; }
# wait_for <seconds> <command...>: until the command succeeds.
wait_for() {
  local limit=$1; shift
  for _ in $(seq $((limit * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
# window_named <pattern>: the first visible window of that title. The
# program's own windows may go while xdotool looks at them (an X error that
# ends the search): a search that ends so is made again.
window_named() {
  local found
  for _ in 1 2 3 4 5; do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# origin <window>: "X Y" of its top-left corner on the screen.
origin() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p'; }
# pixel <x> <y>: the screen's colour there as "R G B" (0-255).
pixel() {
  import -window root "$work/screen.png"
  "$CONVERT" "$work/screen.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
click() { xdotool mousemove --sync "$1" "$2" click 1; }
# shot <name> <x> <y> <w> <h>: that part of the X screen for the review sheet.
shots="$BRENVOX_BED/p64-d/tests/app_frame_shots"
shot() {
  mkdir -p "$shots"
  import -window root "$work/screen.png"
  "$CONVERT" "$work/screen.png" -crop "$4x$5+$2+$3" +repage "$shots/$1.png"
}
light() { read -r r g b <<< "$1"; [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]; }
bluish() { read -r r g b <<< "$1"; [ "$b" -gt 150 ] && [ "$b" -gt "$r" ]; }
# screen_shows <test> <x> <y>: waits up to 10 s for the screen's colour there
# to pass the test (a first start in a fresh prefix paints late), then
# prints the colour it saw last.
screen_shows() {
  local test=$1 x=$2 y=$3 colour
  for _ in $(seq 50); do
    colour=$(pixel "$x" "$y")
    "$test" "$colour" && { echo "$colour"; return 0; }
    sleep 0.2
  done
  echo "$colour"
  return 1
}

BRENVOX_PREFIX_NAME=p64 BRENVOX_NEEDS_DISPLAY=1 "$ROOT/tools/wine-run.sh" "$EXE" </dev/null >"$work/out.txt" 2>&1 &
program_pid=$!
wait_for 60 window_named '^Brenvox$' || fail "no main window"
main=$(window_named '^Brenvox$')
read -r mx my <<< "$(origin "$main")"
# The start page: the blue picture with the start button.
colour=$(screen_shows bluish $((mx + 40)) $((my + 380))) || fail "the start page is not shown (pixel $colour)"
sleep 0.5
shot x1-screen-start-page $((mx - 40)) $((my - 40)) 730 530

click $((mx + 325)) $((my + 330))
# The footer of the install tab, light grey.
colour=$(screen_shows light $((mx + 200)) $((my + 440))) || fail "no footer after the start button (pixel $colour)"
sleep 0.5
shot x2-screen-install-tab $((mx - 40)) $((my - 40)) 730 530

click $((mx + 630)) $((my + 20))
wait_for 20 window_named '^提示$' || fail "no question after the close button"
box=$(window_named '^提示$')
read -r bx by <<< "$(origin "$box")"
sleep 0.5
shot x3-screen-question $((mx - 40)) $((my - 40)) 730 530
click $((bx + 198)) $((by + 134))
for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after OK"
set +e
wait "$program_pid"
code=$?
set -e
program_pid=
[ "$code" -eq 0 ] || fail "exit code $code"
echo "whole_stack: start page, install tab, question and exit as clicked"
