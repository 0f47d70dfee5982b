# phase <title> <command...>: runs one step of a script and prints its time.
phase() {
  local title=$1; shift
  local started=$SECONDS
  echo "== $title"
  "$@"
  local status=$?
  echo "== $title: $((SECONDS - started)) s"
  return $status
}
