#!/bin/bash
# What the install road tests know on the host: the images' digests (made
# by the same generator as the served files, without writing the files) and
# the configuration settings the catalogue and the local configuration are
# made with.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:?usage: fixtures.sh <folder>}
python3 "$here/../../tools/testserver/gen_files.py" --manifest-only "$out" "$here/files.txt"
python3 - "$here/../../res/bin/config_settings.ini" "$out/settings.txt" <<'PY'
import configparser, sys
parser = configparser.RawConfigParser()
parser.read(sys.argv[1], encoding="ascii")
scramble = int(parser.get("localConfig", "scrambleByte"), 0)
key = parser.get("serverConfig", "key").encode("ascii")
with open(sys.argv[2], "wb") as out:
    out.write(b"scramble=%d\r\nkey=%s\r\n" % (scramble, key.hex().encode("ascii")))
PY
cp "$here/files.txt" "$out/files.txt"
