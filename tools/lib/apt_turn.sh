# The project's apt calls from any clone take turns: two first runs at once
# would otherwise find apt's lists or dpkg's lock held by the other and fail.
# Another program's apt (an unattended upgrade) is waited for as well.
#   apt_turn_take    waits for the turn (once per script; held until its end
#                    or apt_turn_give)
#   apt_turn_give
#   apt_get <apt-get arguments>   apt-get that waits for dpkg's lock too
BRENVOX_APT_TURN_LOCK=/var/lock/brenvox-apt.lock
apt_turn_take() {
  exec {BRENVOX_APT_TURN_FD}>"$BRENVOX_APT_TURN_LOCK"
  flock "$BRENVOX_APT_TURN_FD"
}
apt_turn_give() {
  [ -n "${BRENVOX_APT_TURN_FD:-}" ] || return 0
  flock -u "$BRENVOX_APT_TURN_FD"
  exec {BRENVOX_APT_TURN_FD}>&-
  BRENVOX_APT_TURN_FD=
}
apt_get() { apt-get -o DPkg::Lock::Timeout=600 "$@"; }
