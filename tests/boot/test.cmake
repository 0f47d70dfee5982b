# Boot preparation writes the root of C: (the prefix's drive_c) and drives
# the stand-in bcdedit (tools/install-standins.sh puts it into the prefixes),
# so its tests take turns.
set(TEST_DEPENDS bcdedit)
set(TEST_RESOURCE_LOCK drive_c_root)
