# The backup-and-restore and software pages through their real windows
# (Xvfb), against the real engine: the backup module on the scratch data
# drive, the configuration step and the picture downloader against the
# project's test server. The backup tests' tree and manifest helpers are
# shared with tests/backup.
set(TEST_DISPLAY ON)
set(TEST_RESOURCES ON)
set(TEST_LIBS brenvox_uiagent brenvox_bin_res advapi32)
set(TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/backup/tree_files.cpp
                 ${PROJECT_SOURCE_DIR}/tests/backup/fixture_tree.cpp
                 ${PROJECT_SOURCE_DIR}/tests/backup/crypto_md5.cpp
                 ${PROJECT_SOURCE_DIR}/tests/http/http_peers.cpp)
# The installation's keys, for the catalogue the tests serve.
if(NOT TARGET pages_test_settings)
  add_library(pages_test_settings INTERFACE)
  target_include_directories(pages_test_settings INTERFACE ${BRENVOX_CONFIG_SETTINGS_DIR})
endif()
list(APPEND TEST_LIBS pages_test_settings ws2_32)
# The restart countdown let run out on its real timer, after a copy that
# held it past its length.
set(TEST_LONG_CASES BackupInMainWindow.CountdownWaitsForTheCopyThenRunsOutAndRestartsOnce)
