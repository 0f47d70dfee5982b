#!/bin/bash
# The test services' nginx never takes a port that another server has
# bound, and the server answering on the port the run names is its own
# (tools/services.sh). Another bed's or another run's server gets its port
# from the kernel as nginx's is got; what matters is the moment between
# the choice of nginx's port and nginx's start. A stand-in for nginx, found
# first on PATH, acts in that moment: on the port the configuration names
# it starts a foreign server and lets it bind the port, reusing addresses
# as servers do, before it starts the real nginx. Each row is one such
# server:
#   at-once      binds and listens at once, and answers "foreign";
#   after-nginx  binds, and listens only once nginx has started (its pid
#                file), as a server between its bind and its listen.
# For each: the services start, the port named for nginx answers with the
# start's token, and no foreign server that bound a port lost it to nginx
# (its listen refused).
#   services_port_test.sh
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/services_port_test.XXXXXX")
real_nginx=$(command -v nginx || echo /usr/sbin/nginx)
states=()
cleanup() {
  local state file pid
  for state in "${states[@]}"; do
    bash "$ROOT/tools/services.sh" stop "$state" >/dev/null 2>&1
  done
  for file in "$work"/reports/*/*; do
    [ -f "$file" ] || continue
    read -r _ pid < "$file"
    # Only a foreign server of this test: its command names this folder.
    [ -n "${pid:-}" ] && tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline" | grep -qF "$work/foreign.py" &&
      kill "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
expect() {  # <what> <command...>
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

cat > "$work/foreign.py" <<'EOF'
# foreign.py <at-once|after-nginx> <port> <report> <nginx pid file>
# The report says, with this process's id, how far it came: bind-refused,
# bound, listening or listen-refused.
import os, socket, sys, time
mode, port, report, pid_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
def say(state):
    with open(report + ".tmp", "w") as out:
        out.write("%s %d\n" % (state, os.getpid()))
    os.replace(report + ".tmp", report)
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    server.bind(("127.0.0.1", port))
except OSError:
    say("bind-refused")
    sys.exit(0)
if mode == "after-nginx":
    say("bound")
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and not (os.path.isfile(pid_file) and os.path.getsize(pid_file) > 0):
        time.sleep(0.05)
try:
    server.listen(16)
except OSError:
    say("listen-refused")
    sys.exit(0)
say("listening")
while True:
    connection, _ = server.accept()
    connection.recv(65536)
    connection.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\nforeign\n")
    connection.close()
EOF

mkdir -p "$work/bin"
cat > "$work/bin/nginx" <<EOF
#!/bin/bash
# nginx, after a foreign server had its chance at the configured port.
conf= prefix=
for ((i = 1; i <= \$#; i++)); do
  case "\${!i}" in
    -c) j=\$((i + 1)); conf=\${!j} ;;
    -p) j=\$((i + 1)); prefix=\${!j} ;;
  esac
done
port=\$(sed -n 's/^ *listen 127\\.0\\.0\\.1:\\([0-9]*\\);.*/\\1/p' "\$conf")
report="\$FOREIGN_REPORTS/\$port"
# A socket nginx is handed is not the foreign server's to keep.
held=\${NGINX%%;*}
held=\${held:-999}
python3 "$work/foreign.py" "\$FOREIGN_MODE" "\$port" "\$report" "\${prefix%/}/nginx.pid" {held}>&- \\
  </dev/null >/dev/null 2>&1 &
for ((i = 0; i < 300; i++)); do
  [ -s "\$report" ] && break
  sleep 0.05
done
exec "$real_nginx" "\$@"
EOF
chmod +x "$work/bin/nginx"

# serves <port> <body>: a GET of /services.token on the port gets <body>.
serves() {
  python3 - "$1" "$2" <<'EOF' 2>/dev/null
import http.client, sys
connection = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=5)
connection.request("GET", "/services.token")
answer = connection.getresponse()
sys.exit(0 if answer.status == 200 and answer.read().decode().strip() == sys.argv[2] else 1)
EOF
}

# final <report>: the foreign server has come as far as it will.
final() {
  local state
  read -r state _ < "$1" 2>/dev/null || return 1
  [ "$state" != bound ]
}

for mode in at-once after-nginx; do
  state="$work/state-$mode"
  states+=("$state")
  mkdir -p "$work/reports/$mode"
  status=0
  FOREIGN_MODE=$mode FOREIGN_REPORTS="$work/reports/$mode" PATH="$work/bin:$PATH" \
    bash "$ROOT/tools/services.sh" start "$state" >"$work/$mode.out" 2>&1 || status=$?
  expect "$mode: the services start beside a foreign server (status $status)" [ "$status" = 0 ]
  if [ "$status" = 0 ]; then
    # shellcheck disable=SC1091
    port=$(source "$state/env" && echo "$BRENVOX_NGINX_PORT")
    expect "$mode: nginx's port $port answers with this start's token" serves "$port" "$(cat "$state/www/services.token" 2>/dev/null)"
  fi
  # Each foreign server that bound its port and waits for nginx tries to
  # listen once nginx has started (or has given up starting).
  for ((i = 0; i < 1200; i++)); do
    waiting=0
    for report in "$work/reports/$mode"/*; do
      [ -f "$report" ] && ! final "$report" && waiting=1
    done
    [ "$waiting" = 0 ] && break
    sleep 0.05
  done
  reports=$(ls "$work/reports/$mode" | grep -c -v '\.tmp$')
  expect "$mode: nginx's stand-in let a foreign server try the port ($reports time(s))" [ "$reports" -gt 0 ]
  for report in "$work/reports/$mode"/*; do
    [ -f "$report" ] || continue
    read -r foreign _ < "$report"
    echo "   $mode: the foreign server on port $(basename "$report"): $foreign"
    expect "$mode: no server that bound port $(basename "$report") lost it to nginx" [ "$foreign" != listen-refused ]
  done
  bash "$ROOT/tools/services.sh" stop "$state" >/dev/null 2>&1
done

if [ "$failures" -ne 0 ]; then
  for file in "$work"/*.out "$work"/state-*/nginx/start.log "$work"/state-*/nginx/error.log; do
    [ -f "$file" ] && { echo "---- ${file#"$work"/}:"; cat "$file"; }
  done
  exit 1
fi
