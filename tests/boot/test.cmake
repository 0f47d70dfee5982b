# Boot preparation writes the root of C: (the prefix's drive_c) and drives
# the stand-in bcdedit (tools/install-standins.sh puts it into the prefixes).
set(TEST_DEPENDS bcdedit)
# Forty runs of the stand-in, each a Wine process start: a minute on a
# machine with cores to spare, more on a loaded one.
set(TEST_LONG_CASES BcdFlavour.FailedStepEndsThePreparation)
