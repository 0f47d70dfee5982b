#!/bin/bash
# The main job: builds the program, starts the project's local catalogue
# server on 127.0.0.1:18080 (where the program's local configuration points)
# with its sample images, the software page's pictures and the statistics
# endpoint, and runs the demo build of the program under Wine in a prefix of
# its own (build/demo) on a described machine, with the same safety as the
# tests: no drive reaches the host outside that folder.
#
# With a desktop display (DISPLAY set) the program's window opens there for
# a person to use; close it to end the demo. Without one it runs on an Xvfb
# display of its own and walks the user's road itself, printing each step,
# and puts a picture of each on one review sheet whose path it prints. Both
# end with the statistics the server received.
#   BRENVOX_BUILD  build folder (default: build/ in the repo)
set -euo pipefail
PORT=18080

# port_free: nothing listens on the catalogue's port yet.
port_free() {
  python3 -c 'import socket,sys; s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("127.0.0.1", int(sys.argv[1]))); s.close()' "$PORT" 2>/dev/null
}
port_taken() {
  echo "demo: port $PORT on 127.0.0.1 is taken: another program (perhaps another demo) listens there."
  echo "demo: the program's local configuration names that port; stop that program and run the demo again."
  exit 1
}
port_free || port_taken

source "$(dirname "$0")/build.sh"

DEMO="$BUILD/demo"
phase "demo prefix" bash "$ROOT/tools/testbed.sh" "$DEMO/testbed" "$ARCH"
source "$ROOT/tools/lib/session.sh"
# Every way out stops what the demo started: the catalogue server, the
# compositing manager (once they run) and the session's services, Wine
# and display.
CATALOGUE_PID=
COMPOSITOR_PID=
demo_stop() {
  set +e
  local pid
  for pid in "$COMPOSITOR_PID" "$CATALOGUE_PID"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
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

# The catalogue server: the sample catalogue encrypted by openssl with the
# configured key, the images it names, the programs' pictures, and the
# statistics endpoint that keeps what it receives.
CATALOGUE="$DEMO/catalogue"
rm -rf "$CATALOGUE" && mkdir -p "$CATALOGUE/www/images" "$CATALOGUE/posts"
# The sample images: fixed pseudo-random bytes, named in the catalogue with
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
python3 "$ROOT/standins/demo/soft_pictures.py" "$CATALOGUE/catalogue.xml" "$CATALOGUE/www/pics"
# The statistics server's accepting answer, encrypted by the test server's
# own codec.
python3 "$ROOT/tests/report/make_replies.py" "$CATALOGUE/www/report" >/dev/null
key=$(python3 -c 'import configparser,sys; p=configparser.RawConfigParser(); p.read(sys.argv[1]); print(p.get("serverConfig","key").encode().hex())' "$ROOT/res/bin/config_settings.ini")
openssl enc -aes-128-cfb -K "$key" -iv "$key" -nopad -nosalt \
        -in "$CATALOGUE/catalogue.xml" -out "$CATALOGUE/www/BXConfig.dat"
port_free || port_taken
python3 "$ROOT/tools/testserver/server.py" --root "$CATALOGUE/www" --posts "$CATALOGUE/posts" \
        --port-file "$CATALOGUE/port" --port "$PORT" </dev/null >"$CATALOGUE/server.log" 2>&1 &
CATALOGUE_PID=$!
for _ in $(seq 50); do [ -s "$CATALOGUE/port" ] && break; kill -0 "$CATALOGUE_PID" 2>/dev/null || break; sleep 0.1; done
if [ ! -s "$CATALOGUE/port" ]; then
  CATALOGUE_PID=
  port_free || port_taken
  echo "demo: the catalogue server did not start:"; cat "$CATALOGUE/server.log"; exit 1
fi

# The demo build is made in the test tree only (the shipped tree carries
# the program alone), for the architecture this machine's Wine runs.
TREE="$BUILD/test"
# Wine has no bcdedit: the boot preparation meets the project's stand-in.
bash "$ROOT/tools/install-standins.sh" "$DEMO/testbed" "$TREE"
PREFIX="$DEMO/testbed/p64"
# The described machine travels on the prefix's fixtures drive.
mkdir -p "$DEMO/testbed/fixtures/demo"
cp "$ROOT/standins/demo/machine.ini" "$DEMO/testbed/fixtures/demo/machine.ini"
# The program where a user keeps it, on the machine's C: (it copies itself
# into its data folder from there); the road starts anew on every run: no
# image downloaded by an earlier one.
mkdir -p "$PREFIX/drive_c/demo"
cp -f "$TREE/bin/brenvox_demo.exe" "$PREFIX/drive_c/demo/brenvox_demo.exe"
PROGRAM="$PREFIX/drive_c/demo/brenvox_demo.exe"
rm -rf "$DEMO/testbed/p64-d/Brenvox/Ghost" "$DEMO/testbed/p64-d/Brenvox/DocBackup"
# The user's folders hold something to back up: notes on the desktop and a
# folder of photos in the documents.
python3 "$ROOT/standins/demo/user_files.py" "$PREFIX/drive_c/users"

statistics() {
  python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import road_walk; road_walk.print_statistics(int(sys.argv[2]), "stats")' \
    "$ROOT/tools/lib" "$PORT"
}

if [ -n "$BRENVOX_SESSION_DISPLAY" ]; then
  echo "== running $PROGRAM on the display $BRENVOX_SESSION_DISPLAY: close its window to end the demo"
  set +e
  BRENVOX_MACHINE_FILE='T:\demo\machine.ini' BRENVOX_TESTBED="$DEMO/testbed" BRENVOX_NEEDS_DISPLAY=1 \
    bash "$ROOT/tools/wine-run.sh" "$PROGRAM" "$@"
  code=$?
  set -e
  statistics
  exit "$code"
fi

# No display: the walk, with a compositing manager on the session's Xvfb so
# that the pictures show the windows' shadows as a desktop shows them.
DISPLAY="$BRENVOX_XVFB_DISPLAY" xcompmgr </dev/null >/dev/null 2>&1 &
COMPOSITOR_PID=$!
echo "== no display: the demo walks the user's road itself on $BRENVOX_XVFB_DISPLAY"
python3 "$ROOT/tools/lib/road_walk.py" --testbed "$DEMO/testbed" --display "$BRENVOX_XVFB_DISPLAY" \
  --program "$PROGRAM" --out "$DEMO/pictures" --server-port "$PORT" --report-name stats
