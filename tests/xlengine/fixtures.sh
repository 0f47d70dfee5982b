#!/bin/bash
# Gives the engine tests the stand-in engine as the configuration step
# releases it, unpacked from the built XLRAR archive with Debian's 7zz
# (independent of the program's own extractor):
#   engine/xldl.dll, engine/download/{xldl.dll,minithunderplatform.exe,xlzlib1.dll}
# The files they download are the HTTP tests' (T:\http\MD5SUMS).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:?usage: fixtures.sh <folder>}
root=$(cd "$here/../.." && pwd)
archive=${BRENVOX_BUILD:-$root/build}/test/res/bin/xlrar-standin.7z
mkdir -p "$out/engine/download"
7zz x -y -bd -o"$out/engine/download" "$archive" >/dev/null
cp "$out/engine/download/xldl.dll" "$out/engine/xldl.dll"
