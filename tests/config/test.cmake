# The program's binary resources (boot files, local configuration, download
# engine archive) are what the configuration step releases.
set(TEST_LIBS brenvox_bin_res)
