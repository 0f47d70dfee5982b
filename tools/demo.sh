#!/bin/bash
# The main job: builds the program, starts the project's local catalogue
# server with its sample images on 127.0.0.1 and runs the program under Wine
# in a prefix of its own (build/demo), with the same safety as the tests: no
# drive reaches the host outside that folder.
#   BRENVOX_BUILD  build folder (default: build/ in the repo)
set -euo pipefail
source "$(dirname "$0")/build.sh"

DEMO="$BUILD/demo"
phase "demo prefix" bash "$ROOT/tools/testbed.sh" "$DEMO/testbed" "$ARCH"
source "$ROOT/tools/lib/session.sh"
# Every way out stops what the demo started: the catalogue server (once it
# runs) and the session's services, Wine and display.
CATALOGUE_PID=
demo_stop() {
  set +e
  if [ -n "$CATALOGUE_PID" ]; then
    kill "$CATALOGUE_PID" 2>/dev/null
    wait "$CATALOGUE_PID" 2>/dev/null
  fi
  session_stop
}
trap demo_stop EXIT
# A desktop display of the user wins over the session's own Xvfb.
export BRENVOX_SESSION_DISPLAY=${DISPLAY:-}
phase "services and Wine session" session_start "$DEMO/testbed" "$ARCH" "$DEMO/services"
# On the user's desktop a window manager frames and lists the program's
# windows; the test bed's setting for a bare Xvfb would hide them from it.
if [ -n "$BRENVOX_SESSION_DISPLAY" ]; then
  BRENVOX_TESTBED="$DEMO/testbed" bash "$ROOT/tools/wine-run.sh" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f \
    >/dev/null 2>&1 || true
fi

# The catalogue server the program's local configuration names
# (127.0.0.1:18080), serving the sample catalogue encrypted by openssl with
# the configured key.
CATALOGUE="$DEMO/catalogue"
rm -rf "$CATALOGUE" && mkdir -p "$CATALOGUE/www/images"
# The sample images: fixed pseudo-random bytes (so a second run finds the
# image already verified on the data drive), named in the catalogue with
# their size and their digest by md5sum.
python3 - "$CATALOGUE/www/images" <<'PY'
import hashlib, os, sys
for name, mib in (("win7x64.GHO", 48), ("xp.GHO", 16)):
    seed = hashlib.sha256(name.encode()).digest()
    with open(os.path.join(sys.argv[1], name), "wb") as image:
        for block in range(mib * 16):
            image.write(hashlib.sha256(seed + block.to_bytes(4, "little")).digest() * 2048)
PY
catalogue_xml=$(cat "$ROOT/standins/demo/catalogue.xml")
for image in "$CATALOGUE"/www/images/*; do
  name=$(basename "$image")
  catalogue_xml=${catalogue_xml//"@md5 $name@"/$(md5sum "$image" | cut -d' ' -f1)}
  catalogue_xml=${catalogue_xml//"@size $name@"/$(stat -c %s "$image")}
done
printf '%s\n' "$catalogue_xml" > "$CATALOGUE/catalogue.xml"
# The statistics server's accepting answer, encrypted by the test server's
# own codec.
python3 "$ROOT/tests/report/make_replies.py" "$CATALOGUE/www/report" >/dev/null
key=$(python3 -c 'import configparser,sys; p=configparser.RawConfigParser(); p.read(sys.argv[1]); print(p.get("serverConfig","key").encode().hex())' "$ROOT/res/bin/config_settings.ini")
openssl enc -aes-128-cfb -K "$key" -iv "$key" -nopad -nosalt \
        -in "$CATALOGUE/catalogue.xml" -out "$CATALOGUE/www/BXConfig.dat"
python3 "$ROOT/tools/testserver/server.py" --root "$CATALOGUE/www" --port-file "$CATALOGUE/port" --port 18080 \
        </dev/null >"$CATALOGUE/server.log" 2>&1 &
CATALOGUE_PID=$!
for _ in $(seq 50); do [ -s "$CATALOGUE/port" ] && break; sleep 0.1; done
[ -s "$CATALOGUE/port" ] || { echo "demo: the catalogue server did not start (port 18080 taken?)"; cat "$CATALOGUE/server.log"; exit 1; }

# The shipped program is the i686 build; where this machine cannot run
# 32-bit code the same program is run from the test tree's build.
if [ "$ARCH" = i686 ]; then TREE="$BUILD/ship"; else TREE="$BUILD/test"; fi
PROGRAM="$TREE/bin/brenvox_demo.exe"
# Wine has no bcdedit: the boot preparation meets the project's stand-in.
bash "$ROOT/tools/install-standins.sh" "$DEMO/testbed" "$TREE"
# The described machine travels on the prefix's fixtures drive.
mkdir -p "$DEMO/testbed/fixtures/demo"
cp "$ROOT/standins/demo/machine.ini" "$DEMO/testbed/fixtures/demo/machine.ini"
echo "== running $PROGRAM"
BRENVOX_MACHINE_FILE='T:\demo\machine.ini' BRENVOX_TESTBED="$DEMO/testbed" BRENVOX_NEEDS_DISPLAY=1 bash "$ROOT/tools/wine-run.sh" "$PROGRAM" "$@"
