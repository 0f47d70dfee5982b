# The one line each benchmark adds to the run-all table.
#   bench_report <figure> <ours> <peer> <peer's> <ratio> <memory> <goal>
# ratio is written so that above 1 means better than the peer. Nothing is
# written unless bench/run-all.sh collects the rows (BRENVOX_BENCH_RESULTS).
bench_report() {
  [ -n "${BRENVOX_BENCH_RESULTS:-}" ] || return 0
  local IFS=$'\t'
  printf '%s\n' "$*" >> "$BRENVOX_BENCH_RESULTS"
}
