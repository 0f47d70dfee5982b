# The user's whole road through the demo build of the program, end to end
# (road_test.py): each case a program of its own in a Wine session of its
# own (a copy of the p64 prefix, a private Xvfb), driven by real X clicks,
# against the test server. They share nothing with the other tests but the
# test server, so they take no resource lock.
foreach(case MainRoad CloseAtEachStep SecondCopy CountdownRunsOut DownloadFailuresWithRetry)
  add_test(NAME road.p64.${case} COMMAND python3 ${dir}/road_test.py ${case})
  set_tests_properties(road.p64.${case} PROPERTIES
    ENVIRONMENT "BRENVOX_TESTBED=${BRENVOX_TESTBED};BRENVOX_BINARY=${CMAKE_BINARY_DIR};BRENVOX_ROAD_PROGRAM=$<TARGET_FILE:brenvox_demo>"
    LABELS "road;p64" TIMEOUT 240)
endforeach()

# The agent's door: its token and its length limit (agent_door_test.py).
add_test(NAME road.p64.AgentDoor COMMAND python3 ${dir}/agent_door_test.py AgentDoor)
set_tests_properties(road.p64.AgentDoor PROPERTIES
  ENVIRONMENT "BRENVOX_TESTBED=${BRENVOX_TESTBED};BRENVOX_BINARY=${CMAKE_BINARY_DIR};BRENVOX_ROAD_PROGRAM=$<TARGET_FILE:brenvox_demo>"
  LABELS "road;p64" TIMEOUT 240)
