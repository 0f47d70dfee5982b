# Boot preparation writes the root of C: (the prefix's drive_c) and drives
# the stand-in bcdedit (tools/install-standins.sh puts it into the prefixes).
set(TEST_DEPENDS bcdedit)
