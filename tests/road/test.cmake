# The user's whole road through the demo build of the program, end to end
# (road_test.py): each case a program of its own in a Wine session of its
# own (a copy of the prepared p64 prefix, never of a bed that tests use, and
# a private Xvfb), driven by real X clicks, against the test server.
foreach(case MainRoad CloseAtEachStep CloseWhileTheStatisticsServerStalls SecondCopy CountdownRunsOut
             DownloadFailuresWithRetry)
  add_test(NAME road.p64.${case} COMMAND ${BRENVOX_BED_TEST} python3 ${dir}/road_test.py ${case})
  set_tests_properties(road.p64.${case} PROPERTIES
    ENVIRONMENT "BRENVOX_BINARY=${CMAKE_BINARY_DIR};BRENVOX_ROAD_PROGRAM=$<TARGET_FILE:brenvox_demo>"
    LABELS "road;p64" TIMEOUT 240)
endforeach()

# The X screen after each click of the road against the windows' own
# pictures (screen_test.py).
add_test(NAME road.p64.ScreenFollowsTheClicks COMMAND ${BRENVOX_BED_TEST} python3 ${dir}/screen_test.py
         ScreenFollowsTheClicks)
set_tests_properties(road.p64.ScreenFollowsTheClicks PROPERTIES
  ENVIRONMENT "BRENVOX_BINARY=${CMAKE_BINARY_DIR};BRENVOX_ROAD_PROGRAM=$<TARGET_FILE:brenvox_demo>"
  LABELS "road;p64" TIMEOUT 240)

# The agent's door: its token and its length limit (agent_door_test.py).
add_test(NAME road.p64.AgentDoor COMMAND ${BRENVOX_BED_TEST} python3 ${dir}/agent_door_test.py AgentDoor)
set_tests_properties(road.p64.AgentDoor PROPERTIES
  ENVIRONMENT "BRENVOX_BINARY=${CMAKE_BINARY_DIR};BRENVOX_ROAD_PROGRAM=$<TARGET_FILE:brenvox_demo>"
  LABELS "road;p64" TIMEOUT 240)
