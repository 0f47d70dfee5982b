#!/bin/bash
# Starts and stops the test services: the project's own HTTP server
# (tools/testserver/server.py, which can misbehave on request and records
# POSTs) and a real nginx, both on 127.0.0.1, both serving one web folder.
#
#   services.sh start <state-dir>
#   services.sh stop  <state-dir>
#
# start makes, inside <state-dir> (nothing is written anywhere else):
#   www/           the web root, made anew each start. For every test folder
#                  tests/<area>/: the content of tests/<area>/www/ is copied to
#                  www/<area>/, then tests/<area>/www.sh runs as
#                  `www.sh <state-dir>/www/<area>` to generate files there
#                  (large or seeded content that is not kept in git).
#                  nginx also serves it below /throttled/ at 1 MB/s per
#                  connection (a transfer that takes its time, from a real peer).
#                  www/services.token holds a token of this start: a server
#                  that answers on a port is taken for ours only when it
#                  serves that token.
#   posts/         the bodies POSTed to the test server's /report/<name>
#   server.port, server.pid, server.log     the test server
#   nginx/         nginx.conf (made from nginx.conf.in), nginx.port, nginx.pid,
#                  start.log, error.log, access.log, temp folders
#   env            shell lines that tests.sh sources before CTest:
#                    export BRENVOX_HTTP_PORT=<test server port>
#                    export BRENVOX_NGINX_PORT=<nginx port>
#                    export BRENVOX_WWW=<state-dir>/www
#                    export BRENVOX_POSTS=<state-dir>/posts
# and returns once both servers answer with the token. Both listen on
# 127.0.0.1 only, each on a port the kernel chose for it and that was never
# free afterwards: the test server binds its own, and nginx is handed a
# socket already listening (tools/lib/nginx_on_held_socket.py), since nginx
# cannot be asked for a port of its own choice. A port looked up and let go
# before nginx bound it could be bound meanwhile by another bed's or another
# run's server, which nginx, reusing addresses, would then take from it.
# A start stops an earlier start in the same <state-dir> first.
#
# stop ends both servers by the process ids recorded at start (each checked to
# still be that server before it is signalled) and removes env.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() { echo "usage: services.sh start|stop <state-dir>" >&2; exit 2; }
die() { echo "services: $*" >&2; exit 1; }
[ $# -eq 2 ] || usage
ACTION=$1
mkdir -p "$2"
STATE=$(cd "$2" && pwd)
NGX=$STATE/nginx

# is_ours <pid> <text>: the process exists and its command line has <text>.
is_ours() {
  local pid=$1 text=$2
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' < "/proc/$pid/cmdline" | grep -qF -- "$text"
}

# stop_pid <pid-file> <text> <signal>: signals the recorded process, waits.
stop_pid() {
  local file=$1 text=$2 signal=$3 pid i
  [ -f "$file" ] || return 0
  pid=$(cat "$file" 2>/dev/null || true)
  if is_ours "$pid" "$text"; then
    kill "-$signal" "$pid" 2>/dev/null || true
    for i in $(seq 50); do
      is_ours "$pid" "$text" || break
      sleep 0.1
    done
    if is_ours "$pid" "$text"; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -f "$file"
}

stop_all() {
  stop_pid "$STATE/server.pid" "$ROOT/tools/testserver/server.py" TERM
  stop_pid "$NGX/nginx.pid" "$NGX/nginx.conf" QUIT
  rm -f "$STATE/env"
}

# serves_token <port>: an HTTP GET on 127.0.0.1 of /services.token gets
# this start's token: the server on the port is ours.
serves_token() {
  python3 - "$1" "$TOKEN" <<'EOF' >/dev/null 2>&1
import http.client, sys
connection = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=2)
connection.request("GET", "/services.token")
answer = connection.getresponse()
sys.exit(0 if answer.status == 200 and answer.read().decode().strip() == sys.argv[2] else 1)
EOF
}

make_www() {
  rm -rf "$STATE/www" "$STATE/posts"
  mkdir -p "$STATE/www" "$STATE/posts"
  local dir area
  for dir in "$ROOT"/tests/*/; do
    area=$(basename "$dir")
    if [ -d "$dir/www" ]; then
      mkdir -p "$STATE/www/$area"
      cp -R "$dir/www/." "$STATE/www/$area/"
    fi
    if [ -f "$dir/www.sh" ]; then
      mkdir -p "$STATE/www/$area"
      bash "$dir/www.sh" "$STATE/www/$area" || die "tests/$area/www.sh failed"
    fi
  done
  TOKEN=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  echo "$TOKEN" > "$STATE/www/services.token"
  # nginx's workers read the files; keep them readable whoever they run as.
  chmod -R a+rX "$STATE/www"
}

start_test_server() {
  rm -f "$STATE/server.port"
  python3 "$ROOT/tools/testserver/server.py" --root "$STATE/www" --posts "$STATE/posts" \
    --port-file "$STATE/server.port" </dev/null >"$STATE/server.log" 2>&1 &
  echo $! > "$STATE/server.pid"
  local i
  for i in $(seq 100); do
    [ -s "$STATE/server.port" ] && break
    # Right after the fork the child is still this shell, not yet python:
    # only a process that is gone has failed to start.
    kill -0 "$(cat "$STATE/server.pid")" 2>/dev/null || { cat "$STATE/server.log" >&2; die "the test server did not start"; }
    sleep 0.1
  done
  [ -s "$STATE/server.port" ] || die "the test server wrote no port"
  HTTP_PORT=$(tr -d '[:space:]' < "$STATE/server.port")
}

# The configuration with @PORT@ for its port, which
# tools/lib/nginx_on_held_socket.py fills in.
write_nginx_conf_template() {
  local user_line=""
  # As root, workers would otherwise drop to "nobody", which may not reach
  # a web root below a private home folder.
  [ "$(id -u)" = 0 ] && user_line="user root;"
  mkdir -p "$NGX/tmp"
  cat > "$NGX/nginx.conf.in" <<EOF
$user_line
# A master handed its socket never becomes a daemon; it runs in a session
# of its own (start_nginx).
daemon off;
master_process on;
worker_processes 2;
pid $NGX/nginx.pid;
lock_file $NGX/nginx.lock;
error_log $NGX/error.log warn;
events { worker_connections 256; }
http {
  access_log $NGX/access.log;
  client_body_temp_path $NGX/tmp/body;
  proxy_temp_path $NGX/tmp/proxy;
  fastcgi_temp_path $NGX/tmp/fastcgi;
  uwsgi_temp_path $NGX/tmp/uwsgi;
  scgi_temp_path $NGX/tmp/scgi;
  types { text/plain txt; }
  default_type application/octet-stream;
  sendfile on;
  tcp_nopush on;
  keepalive_timeout 65;
  server {
    listen 127.0.0.1:@PORT@;
    server_name localhost;
    root $STATE/www;
    location / { }
    # The same files at a pace a test can act on mid-transfer.
    location /throttled/ {
      alias $STATE/www/;
      limit_rate 1m;
    }
  }
}
EOF
}

start_nginx() {
  command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || die "nginx is missing (tools/install-packages.sh)"
  local nginx_bin pid i
  nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
  mkdir -p "$NGX"
  write_nginx_conf_template
  rm -f "$NGX/nginx.pid" "$NGX/nginx.port"
  : > "$NGX/start.log"
  # The launcher becomes the master (it execs nginx): its id is nginx's.
  setsid python3 "$ROOT/tools/lib/nginx_on_held_socket.py" "$NGX/nginx.conf.in" "$NGX/nginx.conf" "$NGX/nginx.port" \
    "$nginx_bin" -p "$NGX/" -c "$NGX/nginx.conf" -e "$NGX/error.log" </dev/null >>"$NGX/start.log" 2>&1 &
  pid=$!
  for i in $(seq 100); do
    [ -s "$NGX/nginx.pid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$NGX/nginx.pid" ] || [ ! -s "$NGX/nginx.port" ] || ! kill -0 "$pid" 2>/dev/null; then
    cat "$NGX/start.log" "$NGX/error.log" >&2 2>/dev/null || true
    die "nginx did not start"
  fi
  NGINX_PORT=$(tr -d '[:space:]' < "$NGX/nginx.port")
}

wait_until_answering() {
  local name=$1 port=$2 i
  for i in $(seq 100); do
    serves_token "$port" && return 0
    sleep 0.1
  done
  die "$name on port $port does not answer with this start's token (another server may hold the port)"
}

case "$ACTION" in
  start)
    stop_all
    # A start that fails part-way stops what it started.
    trap 'status=$?; [ "$status" = 0 ] || stop_all; exit "$status"' EXIT
    make_www
    start_test_server
    start_nginx
    wait_until_answering "the test server" "$HTTP_PORT"
    wait_until_answering nginx "$NGINX_PORT"
    cat > "$STATE/env.tmp" <<EOF
export BRENVOX_HTTP_PORT=$HTTP_PORT
export BRENVOX_NGINX_PORT=$NGINX_PORT
export BRENVOX_WWW=$STATE/www
export BRENVOX_POSTS=$STATE/posts
EOF
    mv "$STATE/env.tmp" "$STATE/env"
    trap - EXIT
    echo "services: test server on 127.0.0.1:$HTTP_PORT, nginx on 127.0.0.1:$NGINX_PORT, web root $STATE/www"
    ;;
  stop)
    stop_all
    echo "services: stopped"
    ;;
  *) usage ;;
esac
