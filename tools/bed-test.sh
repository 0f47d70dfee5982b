#!/bin/bash
# Runs one test in the test bed CTest gave it, and leaves the bed as fresh as
# it found it. Every test's command begins with this script (tests/
# CMakeLists.txt puts it there; tests/testbed/registration_test.py checks it).
#   bed-test.sh <command...>
#   BRENVOX_TEST_NAME  the test's name, for what is said about it
#
# A bed is fresh when it holds what session_start made (tools/lib/session.sh):
# no process, no file in C:'s root and no registry value of an earlier test.
# So, around the test:
#   - before it: when the test before it in this bed never came back (CTest
#     killed it at its time limit, and with it this script's copy that would
#     have cleaned up), that test's processes still running are ended, named,
#     and the bed is restored (session_restore_bed: its Wine processes end,
#     its prefixes, drives and home are the prepared bed's again, and its
#     wineserver, which holds the registry, starts anew);
#   - after it: every process the test started and left running fails the
#     test by name; every new entry in C:'s root and every key the test
#     changed in the registry is named (the bed's registry watch, started
#     with its session, tells them: tests/testbed/programs/regwatch.c).
#     Wine starts its processes detached (a double fork into a session of
#     their own), out of reach of CTest's kill; they are found by a mark in
#     their environment, BRENVOX_BED_TOKEN, which Wine hands on to every
#     process it starts. Only the desktop process (explorer.exe /desktop)
#     that a test's window started is Wine's own: it ends by itself, as in
#     a fresh bed;
#   - after a failure, a time-out or anything left behind, the bed is
#     restored before the next test; but a test that passed and only
#     changed the registry has the watch put the keys back as they were.
#     A test that passed and left nothing is followed by no restore: a
#     restore costs a new Wine session, seconds that every test would pay
#     (see tools/test.sh's report of the run).
# The bed keeps the tests that hold it in <bed>/test, a line each
# ("<pid> <process start> <token> <name>"); a test of the test bed may run CTest inside its
# own bed, and those tests add their lines below its own.
set -u
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=lib/bed.sh
source "$ROOT/tools/lib/bed.sh"
# shellcheck source=lib/session.sh
source "$ROOT/tools/lib/session.sh"
[ $# -ge 1 ] || { echo "usage: bed-test.sh <command...>" >&2; exit 97; }
# A test of the test bed runs this script inside a test: the mark of the
# test around it is no mark of this one, nor of the bed's session that a
# restore starts.
unset BRENVOX_BED_TOKEN
name=${BRENVOX_TEST_NAME:-$(basename "$1")}
bed_resolve || exit 97
bed=$(readlink -f "$BRENVOX_BED")
SESSION_ARCH=$(cat "$bed/arch")
holders="$bed/test"
token="$$-$(date +%s%N)"
# Seconds a process of the test may take to end after the test's command
# ended (a console's host goes with the console's last program).
LEFT_GRACE_TENTHS=50

say() { echo "bed-test: $*" >&2; }

# The processes that carry <token>, but for Wine's desktop.
marked_processes() {  # <token>
  local file pid line
  for file in $(grep -lzxF "BRENVOX_BED_TOKEN=$1" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    line=$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null) || continue
    [ -n "$line" ] || continue
    case "$line" in 'C:\windows\system32\explorer.exe /desktop'*) continue ;; esac
    echo "$pid $(sed "s/[[:space:]]*$//" <<< "$line")"
  done
}

# A process's fields in /proc/<pid>/stat after its name: 1 is its state,
# 2 its parent, 20 its start (in the kernel's ticks since boot).
stat_field() {  # <pid> <field>
  local line
  read -r line < "/proc/$1/stat" 2>/dev/null || return 1
  # shellcheck disable=SC2086
  set -- "$2" ${line##*) }
  shift "$1"
  echo "$1"
}

started_at() { stat_field "$1" 20; }

is_ancestor() {  # <pid>
  local at=$$
  while [ -n "$at" ] && [ "$at" -gt 1 ]; do
    [ "$at" = "$1" ] && return 0
    at=$(stat_field "$at" 2)
  done
  return 1
}

end_marked() {  # <token>: kills what carries it (Wine's own go with their server)
  local pid rest
  while read -r pid rest; do
    kill -KILL "$pid" 2>/dev/null
  done < <(marked_processes "$1")
}

# The keys the bed's registry watch finds changed since the bed was fresh,
# a line each; fails when the watch gives no whole answer. With "revert",
# the watch first puts them back as they were, and names what it could not.
registry_changes() {  # <port> [check|revert]
  local line fd
  exec {fd}<>"/dev/tcp/127.0.0.1/$1" || return 1
  echo "${2:-check}" >&"$fd"
  while IFS= read -r -t 120 line <&"$fd"; do
    if [ "$line" = end ]; then
      exec {fd}>&-
      return 0
    fi
    echo "$line"
  done
  exec {fd}>&-
  return 1
}

restore() {  # <why>
  local started=$SECONDS
  : > "$bed/restoring"
  if session_restore_bed "$bed"; then
    rm -f "$bed/restoring"
    say "bed $(basename "$bed") restored in $((SECONDS - started)) s ($1)"
    echo "$(date -u +%FT%TZ) $name: $1, $((SECONDS - started)) s" >> "$bed/restores.log"
    return 0
  fi
  say "bed $(basename "$bed") could not be restored ($1); its next test tries again"
  return 1
}

# The bed's holders: those still running must be this test's own callers (a
# test of the test bed); one that is gone never came back.
kept=()
gone=()
if [ -f "$holders" ]; then
  while read -r pid holder_start holder_token holder_name; do
    [ -n "${pid:-}" ] || continue
    if [ "$(started_at "$pid")" = "$holder_start" ]; then
      if ! is_ancestor "$pid"; then
        say "bed $(basename "$bed") is in use by $holder_name (process $pid) at the same time: two tests in one bed"
        exit 97
      fi
      kept+=("$pid $holder_start $holder_token $holder_name")
    else
      gone+=("$holder_token $holder_name")
    fi
  done < "$holders"
fi
before_failed=
for entry in "${gone[@]}"; do
  read -r holder_token holder_name <<< "$entry"
  while read -r pid rest; do
    [ -n "${pid:-}" ] && say "$holder_name never came back and left running: process $pid $rest"
  done < <(marked_processes "$holder_token")
  end_marked "$holder_token"
  before_failed="$holder_name never came back (its time ran out)"
done
[ -f "$bed/restoring" ] && before_failed=${before_failed:-"an earlier restore did not finish"}
if [ -n "$before_failed" ]; then
  restore "$before_failed" || exit 97
fi
{ printf '%s\n' "${kept[@]}"; echo "$$ $(started_at $$) $token $name"; } | grep -v '^$' > "$holders"

BRENVOX_BED_TOKEN=$token "$@"
status=$?

# What the test left.
left=()
for ((tenth = 0; tenth < LEFT_GRACE_TENTHS; tenth++)); do
  mapfile -t left < <(marked_processes "$token")
  [ ${#left[@]} -eq 0 ] && break
  sleep 0.1
done
running=()
for entry in "${left[@]}"; do
  running+=("$name left running: process $entry")
done
files=()
for prefix in "$bed"/p64 "$bed"/p32; do
  prefix_name=$(basename "$prefix")
  [ -f "$bed/c-root-$prefix_name" ] || continue
  while read -r entry; do
    files+=("$name left C:\\$entry in $prefix_name")
  done < <(ls -A "$prefix/drive_c" | grep -vxF -f "$bed/c-root-$prefix_name")
done
# What it changed in the registry, as the bed's watch of each prefix sees
# it (tools/lib/session.sh starts the watch with the bed's session).
registry=()
registry_first=
registry_unknown=
registry_changed=()
for prefix in "$bed"/p64 "$bed"/p32; do
  prefix_name=$(basename "$prefix")
  [ -f "$bed/regwatch-$prefix_name.port" ] || continue
  if ! changes=$(registry_changes "$(cat "$bed/regwatch-$prefix_name.port")"); then
    registry+=("the registry of $prefix_name after $name is not known: its watch gave no answer")
    registry_unknown=1
    continue
  fi
  [ -n "$changes" ] && registry_changed+=("$prefix_name")
  while IFS= read -r entry; do
    [ -n "$entry" ] || continue
    registry+=("$name left in the registry of $prefix_name: $entry")
    registry_first=${registry_first:-$entry}
  done <<< "$changes"
done
why=
if [ ${#running[@]} -gt 0 ]; then
  printf 'bed-test: %s\n' "${running[@]}" >&2
  end_marked "$token"
  why="it left ${#running[@]} process(es) running"
  [ "$status" = 0 ] && status=1
elif [ "$status" != 0 ] && [ "$status" != "${BRENVOX_SKIP_STATUS:-77}" ]; then
  why="it ended with status $status"
fi
# What a program leaves on C: or in the registry may be what its test
# checks (the boot files of a prepared restart, the download engine's
# registration): it is no fault of the test, but it goes before the next
# test, said and counted among the run's restores.
if [ ${#files[@]} -gt 0 ]; then
  printf 'bed-test: %s\n' "${files[@]}" >&2
  why="${why:+$why, and }it left ${#files[@]} file(s) in C:'s root"
fi
# A change to the registry alone is put back where it is, by the watch:
# the bed is then as fresh as a restore makes it, without a new Wine
# session. Whatever it cannot put back takes the restore.
if [ ${#registry[@]} -gt 0 ]; then
  printf 'bed-test: %s\n' "${registry[@]}" >&2
  put_back=
  if [ -z "$why" ] && [ -z "$registry_unknown" ]; then
    put_back=1
    for prefix_name in "${registry_changed[@]}"; do
      unreverted=$(registry_changes "$(cat "$bed/regwatch-$prefix_name.port")" revert) && [ -z "$unreverted" ] && continue
      put_back=
      [ -n "$unreverted" ] && printf 'bed-test: could not put back in the registry of %s: %s\n' "$prefix_name" "$unreverted" >&2
    done
  fi
  what="it changed the registry${registry_first:+ ($registry_first${registry[1]:+, ...})}"
  if [ -n "$put_back" ]; then
    say "bed $(basename "$bed"): the registry was put back as the fresh bed had it ($what)"
    echo "$(date -u +%FT%TZ) $name: $what, put back in place" >> "$bed/restores.log"
  else
    why="${why:+$why, and }$what"
  fi
fi
if [ -n "$why" ]; then
  restore "$why" || { [ "$status" = 0 ] && status=1; }
fi
{ printf '%s\n' "${kept[@]}"; } | grep -v '^$' > "$holders.new"
mv "$holders.new" "$holders"
exit "$status"
