# Which test bed a program of a test runs in. Sourced by tools/wine-run.sh
# and by the script tests.
#
# A test run (tools/test.sh) copies the prepared test bed into beds of its
# own, $BRENVOX_TESTBED/beds/<id>/, each a whole test bed (prefix, drives,
# fixtures, home) with its own wineserver and its own Xvfb display, and
# CTest hands each test one bed (RESOURCE_GROUPS "bed:1", one slot a bed):
# a test never shares a prefix, a display or a folder with a test that runs
# beside it.
#
# bed_resolve sets and exports BRENVOX_BED, the folder of this test's bed:
#   - the bed CTest allotted (CTEST_RESOURCE_GROUP_0_BED="id:<id>,slots:1")
#     below BRENVOX_TESTBED;
#   - BRENVOX_BED as given, when CTest allotted none, or when it is that
#     bed, or a Wine session the test made and recorded in that bed
#     (tests/road/road_session.py); any other BRENVOX_BED was left in the
#     environment and is refused: the test would use a bed CTest may have
#     given another test;
#   - else, outside CTest (review sheets, benchmarks), BRENVOX_TESTBED itself.
# A test (BRENVOX_IN_CTEST=1) that CTest gave no bed is refused: it would
# share the prepared bed with every other test.
# It sets BRENVOX_XVFB_DISPLAY to the bed's display when the bed has one.
# Prints why and returns 1 when it cannot.
bed_resolve() {
  local group=${CTEST_RESOURCE_GROUP_0_BED:-} id allotted=""
  if [ -n "$group" ]; then
    id=${group#id:}
    id=${id%%,*}
    case "$id" in
      ''|*[!0-9]*) echo "bed: CTest named no bed id in '$group'" >&2; return 1 ;;
    esac
    allotted="${BRENVOX_TESTBED:?}/beds/$id"
  fi
  if [ -n "${BRENVOX_BED:-}" ] && [ -n "$allotted" ] && ! bed_is_own "$BRENVOX_BED" "$allotted"; then
    echo "bed: BRENVOX_BED=$BRENVOX_BED was left in the environment, but CTest gave this test bed $id" \
         "($allotted): unset it" >&2
    return 1
  fi
  if [ -z "${BRENVOX_BED:-}" ]; then
    if [ -n "$allotted" ]; then
      BRENVOX_BED=$allotted
    elif [ "${BRENVOX_IN_CTEST:-0}" = 1 ]; then
      echo "bed: this test was given no test bed: run it through tools/test.sh" \
           "(or ctest --resource-spec-file ${BRENVOX_TESTBED:-<test bed>}/beds.json)" >&2
      return 1
    else
      BRENVOX_BED=${BRENVOX_TESTBED:?}
    fi
  fi
  if [ ! -f "$BRENVOX_BED/ready" ]; then
    echo "bed: no test bed at '$BRENVOX_BED'" >&2
    return 1
  fi
  export BRENVOX_BED
  if [ -f "$BRENVOX_BED/display" ]; then
    BRENVOX_XVFB_DISPLAY=$(cat "$BRENVOX_BED/display")
    export BRENVOX_XVFB_DISPLAY
  fi
  return 0
}

# bed_is_own <folder> <bed>: the folder is the bed, or a session recorded in
# it ("folder <path>" in <bed>/held/<name>).
bed_is_own() {
  local folder bed
  folder=$(readlink -f "$1") bed=$(readlink -f "$2")
  [ -n "$folder" ] || return 1
  [ "$folder" = "$bed" ] && return 0
  grep -qxF "folder $folder" "$bed"/held/* 2>/dev/null
}
