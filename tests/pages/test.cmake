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
                 ${PROJECT_SOURCE_DIR}/tests/backup/crypto_md5.cpp)
