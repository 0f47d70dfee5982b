#!/bin/bash
# The review sheet of the program's frame: the screenshots that the window
# tests take (the windows' own painting, with their pages) and the X
# screen's view of the real program under the whole-stack test, on one PNG
# for a person to look at. Runs those tests under a display and services of
# its own in the test bed's p64 prefix; run it after tools/test.sh has made
# the test bed, not while a test run is going on.
#   render_sheet.sh <test_app_frame.exe> <brenvox.exe> <testbed> <out.png>
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
usage="usage: render_sheet.sh <test_app_frame.exe> <brenvox.exe> <testbed> <out.png>"
TESTS=${1:?$usage}
PROGRAM=${2:?$usage}
TB=${3:?$usage}
OUT=${4:?$usage}
[ -f "$TB/ready" ] || { echo "render_sheet: no test bed at $TB (run tools/test.sh first)" >&2; exit 1; }
TB=$(cd "$TB" && pwd)

source "$ROOT/tools/lib/session.sh"
trap session_stop EXIT
session_start_single "$TB"
[ -n "${BRENVOX_XVFB_DISPLAY:-}" ] || { echo "render_sheet: no Xvfb display could be started" >&2; exit 1; }
export BRENVOX_TESTBED="$TB"

shots="$TB/p64-d/tests/app_frame_shots"
rm -rf "$shots"
# One main window per process, as in the program (the engine's event hub
# keeps its listeners for the process's life).
for filter in 'MainWindowTest.StartsOnTheStart*' 'MainWindowTest.TabsSwitch*' 'MessageBoxTest.*' \
  'CheckFailures.AModule*' 'CheckFailures.AFailedInspection*' 'CheckFailures.TheNoDataDrive*'; do
  BRENVOX_PREFIX_NAME=p64 BRENVOX_NEEDS_DISPLAY=1 "$ROOT/tools/wine-run.sh" "$TESTS" \
    --gtest_filter="$filter" </dev/null
done
bash "$(dirname "$0")/whole_stack.sh" "$PROGRAM"

CONVERT=$(command -v convert-im6.q16 || echo /usr/bin/convert)
MONTAGE=$(command -v montage-im6.q16 || echo /usr/bin/montage)
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
mkdir -p "$(dirname "$OUT")" "$shots/png"
for picture in "$shots"/*.bmp "$shots"/*.png; do
  [ -f "$picture" ] || continue
  name=$(basename "$picture"); name=${name%.*}
  "$CONVERT" "$picture" "$shots/png/$name.png"
done
"$MONTAGE" -font "$font" -pointsize 14 -label '%t' "$shots"/png/*.png -tile 3x -geometry '700x540>+12+12' \
  -background '#E1E6ED' "$OUT"
echo "review sheet: $OUT"
