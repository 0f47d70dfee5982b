#!/usr/bin/env python3
"""Every test of the tree runs in a bed of its own, through the bed's start
and end, and knows it runs under CTest.

Reads every test as CTest has it (`ctest --show-only=json-v1` on the test
tree, whichever folder added it) and fails, naming each test, for any that
  - asks for no bed, or for another share than one bed (RESOURCE_GROUPS
    "bed:1"): it would run beside another test in the same bed, or in the
    prepared bed that every bed is copied from;
  - lacks BRENVOX_IN_CTEST=1: tools/lib/bed.sh could not refuse it a bed
    CTest did not give it;
  - lacks its own name in BRENVOX_TEST_NAME, or the test bed's folder in
    BRENVOX_TESTBED;
  - does not begin with tools/bed-test.sh, which fails a test that leaves a
    process or a file behind and makes the bed fresh again after it.
Prints "N tests checked, N wrong".
"""

import json
import os
import subprocess
import sys

BINARY = os.environ.get("BRENVOX_BINARY", "")
SOURCE = os.environ.get("BRENVOX_SOURCE", "")
ONE_BED = [{"requirements": [{".type": "bed", "slots": 1}]}]


def wrongs(test, bed_test, testbed):
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    environment = properties.get("ENVIRONMENT", [])
    found = []
    if properties.get("RESOURCE_GROUPS") != ONE_BED:
        found.append("asks for %s, not one bed" % json.dumps(properties.get("RESOURCE_GROUPS")))
    for wanted in ("BRENVOX_IN_CTEST=1", "BRENVOX_TEST_NAME=" + test["name"], "BRENVOX_TESTBED=" + testbed):
        if wanted not in environment:
            found.append("has no %s in its environment" % wanted)
    command = test.get("command") or [""]
    if os.path.realpath(command[0]) != bed_test:
        found.append("begins with %s, not tools/bed-test.sh" % command[0])
    return found


def main():
    if not BINARY or not SOURCE:
        print("BRENVOX_BINARY or BRENVOX_SOURCE is not set (run through tools/test.sh)")
        return 1
    listed = subprocess.run(["ctest", "--test-dir", BINARY, "--show-only=json-v1"], capture_output=True, text=True,
                            check=True).stdout
    tests = json.loads(listed)["tests"]
    bed_test = os.path.realpath(os.path.join(SOURCE, "tools", "bed-test.sh"))
    testbed = os.environ.get("BRENVOX_TESTBED", "")
    wrong = 0
    for test in tests:
        for why in wrongs(test, bed_test, testbed):
            print("FAILED: %s %s" % (test["name"], why))
        wrong += bool(wrongs(test, bed_test, testbed))
    # A tree whose tests were not all listed proves nothing.
    if len(tests) < 10:
        print("FAILED: only %d tests are registered in %s" % (len(tests), BINARY))
        wrong += 1
    print("%d tests checked, %d wrong" % (len(tests), wrong))
    return 0 if wrong == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
