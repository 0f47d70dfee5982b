#!/bin/bash
# Reference data for the document, codec and switch tests, made on the host
# by independent tools: openssl enc (AES), md5sum (MD5), Python's zlib, base64,
# json and xml.etree modules, and Python's own text codecs for the INI files.
#   fixtures.sh <dir>     (inside Wine, <dir> is T:\foundation_docs)
set -euo pipefail
OUT=${1:?usage: fixtures.sh <dir>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$OUT"
cd "$OUT"

# --- AES: CBC without padding and CFB-128, from openssl enc -----------------
aes_vector() {  # <name> <cipher> <key hex> <iv hex> <plain hex>
  local name=$1 cipher=$2 key=$3 iv=$4 plain=$5 nopad=()
  [[ $cipher == *cbc ]] && nopad=(-nopad)
  printf '%s' "$plain" | python3 -c 'import sys,binascii; sys.stdout.buffer.write(binascii.unhexlify(sys.stdin.read()))' > "aes_$name.plain"
  openssl enc "-$cipher" -K "$key" -iv "$iv" "${nopad[@]}" -in "aes_$name.plain" -out "aes_$name.cipher"
  printf '%s %s %s %s %s\n' "$name" "$cipher" "$key" "$iv" \
    "$(python3 -c 'import sys,binascii; print(binascii.hexlify(open(sys.argv[1],"rb").read()).decode())' "aes_$name.cipher")" >> aes_vectors.txt
}
hexof() { printf '%s' "$1" | python3 -c 'import sys; print(sys.stdin.buffer.read().hex())'; }
: > aes_vectors.txt
P64=$(python3 -c 'print(bytes(range(0x20,0x60)).hex())')
P100=$(python3 -c 'print(bytes((i*37+11)&255 for i in range(100)).hex())')
# The report cipher's shape: a 32-character text key and a 16-character vector.
aes_vector cbc256 aes-256-cbc "$(hexof 'k%tq8w!rmv_3ejd9p&zy4ub#2xnf7c*s')" "$(hexof 'pwm4r!dk7vqe2jxc')" "$P64"
aes_vector cbc128 aes-128-cbc 2b7e151628aed2a6abf7158809cf4f3c 000102030405060708090a0b0c0d0e0f "$P64"
aes_vector cbc256_one aes-256-cbc 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f \
  ffeeddccbbaa99887766554433221100 00112233445566778899aabbccddeeff
# The server configuration's shape: one 16-character text as key and vector.
KEY16=$(hexof 'Rt8K)wQmXe3Z&b_N')
aes_vector cfb128 aes-128-cfb "$KEY16" "$KEY16" "$P100"
aes_vector cfb128_short aes-128-cfb 000102030405060708090a0b0c0d0e0f 0f0e0d0c0b0a09080706050403020100 616263

# --- MD5: files digested by md5sum -------------------------------------------
mkdir -p md5
: > md5/empty.bin
printf 'a' > md5/a.txt
printf 'abc' > md5/abc.txt
printf 'message digest' > md5/message.txt
printf 'abcdefghijklmnopqrstuvwxyz' > md5/alphabet.txt
printf '12345678901234567890123456789012345678901234567890123456789012345678901234567890' > md5/digits80.txt
python3 - <<'PY'
import random
rnd = random.Random(20240611)
def blob(name, size):
    with open("md5/" + name, "wb") as f:
        f.write(bytes(rnd.getrandbits(8) for _ in range(size)) if size < 100000
                else rnd.randbytes(size))
blob("chunk5121.bin", 5121)
blob("chunk5120.bin", 5120)
blob("odd63.bin", 63)
blob("big.bin", 3 * 1024 * 1024 + 1234)
PY
(cd md5 && md5sum -- *.bin *.txt > ../md5sums.txt)

# --- CRC-32 (zlib) and Base64 (URL-safe alphabet) -----------------------------
python3 - <<'PY'
import base64, random, zlib
rnd = random.Random(77)
samples = [b"", b"123456789", b"abc", b"\xfb", b"\xff\xff", bytes(range(256))]
samples += [bytes(rnd.getrandbits(8) for _ in range(n)) for n in
            [1, 2, 3, 7, 8, 9, 15, 16, 17, 55, 56, 57, 58, 63, 64, 65, 113, 114, 115, 1000, 4099]]
with open("crc_vectors.txt", "w") as f:
    for s in samples:
        f.write("%s %08x\n" % (s.hex() or "-", zlib.crc32(s) & 0xffffffff))

def broken(text):
    # 76-character lines, each ending in CR LF, and one more CR LF at the end
    # of a text whose last line is full (or that is empty).
    lines = [text[i:i + 76] for i in range(0, len(text), 76)]
    out = "".join(line + "\r\n" for line in lines)
    if len(text) % 76 == 0:
        out += "\r\n"
    return out

with open("base64_vectors.txt", "w") as f:
    for s in samples:
        plain = base64.urlsafe_b64encode(s).decode()
        f.write("%s %s %s\n" % (s.hex() or "-", plain or "-", broken(plain).encode().hex()))
PY

# --- JSON: a corpus and Python's readings of it -------------------------------
python3 "$here/json_corpus.py" "$OUT/json"

# --- INI files in the three encodings ----------------------------------------
python3 "$here/ini_files.py" "$OUT/ini"

# --- XML: a catalogue-like document and xml.etree's view of it ----------------
python3 "$here/xml_fixture.py" "$OUT/xml"
