#!/bin/bash
# The server configurations the configuration tests download: every
# catalogue/*.xml encrypted by the openssl command with the configured key,
# and a few damaged or empty ones.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$1
key=$(python3 - "$here/../../res/bin/config_settings.ini" <<'PY'
import configparser, sys
parser = configparser.RawConfigParser()
parser.read(sys.argv[1], encoding="ascii")
print(parser.get("serverConfig", "key").encode("ascii").hex())
PY
)
encrypt() {  # <key hex> <in> <out>
  openssl enc -aes-128-cfb -K "$1" -iv "$1" -nopad -nosalt -in "$2" -out "$3"
}
for xml in "$here"/catalogue/*.xml; do
  encrypt "$key" "$xml" "$out/$(basename "$xml" .xml).dat"
done
# The right XML under another key.
encrypt 000102030405060708090a0b0c0d0e0f "$here/catalogue/full.xml" "$out/wrong_key.dat"
# A text that ends at a NUL: the parser reads up to it.
{ cat "$here/catalogue/systems_only.xml"; printf '\0<broken <<'; } > "$out/nul_middle.xml.tmp"
encrypt "$key" "$out/nul_middle.xml.tmp" "$out/nul_middle.dat"
rm -f "$out/nul_middle.xml.tmp"
# Cipher texts damaged on the way: cut in half, and one byte flipped inside
# the root element's name (CFB also garbles the block after it).
full_size=$(stat -c %s "$out/full.dat")
head -c $((full_size / 2)) "$out/full.dat" > "$out/truncated.dat"
python3 - "$here/catalogue/full.xml" "$out/full.dat" "$out/flipped.dat" <<'PY'
import sys
at = open(sys.argv[1], "rb").read().index(b"<root>") + 2
data = bytearray(open(sys.argv[2], "rb").read())
data[at] ^= 0x20
open(sys.argv[3], "wb").write(bytes(data))
PY
# A file the program refuses before decrypting (first byte 0), and an empty one.
{ printf '\0'; head -c 200 "$out/full.dat"; } > "$out/first_zero.dat"
: > "$out/empty.dat"
# A catalogue whose elements nest far deeper than any thread's stack could
# follow by recursion (the systems themselves are sound).
python3 - "$here/catalogue/systems_only.xml" "$out/deep.xml.tmp" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
depth = 100000
text = text.replace("</root>", "<deep>" + "<x>" * depth + "</x>" * depth + "</deep>\n</root>")
open(sys.argv[2], "w", encoding="utf-8").write(text)
PY
encrypt "$key" "$out/deep.xml.tmp" "$out/deep.dat"
rm -f "$out/deep.xml.tmp"
