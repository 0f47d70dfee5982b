#!/usr/bin/env python3
"""CTest's verdict on a test program is the program's own.

Takes the case TestReport.SkipsWhenAsked as the test tree registered it
(its command and properties, from `ctest -N --show-only=json-v1`), runs it
with CTest in a test tree of its own (so this run's logs stay untouched)
and reads CTest's verdict, for each row of CASES: asked to skip, it reads
"Skipped"; not asked, "Passed"; asked to skip and then ending with a
failure status after GoogleTest printed its skip text, "Failed"; with a
filter that selects no case (a case compiled out under #if, or misnamed),
"Failed". Prints "N passed, N failed".
"""

import json
import os
import re
import subprocess
import sys
import tempfile

BINARY = os.environ.get("BRENVOX_BINARY", "")
NAME = "testbed.p64.TestReport.SkipsWhenAsked"

# (what, BRENVOX_SKIP_PROBE or None, the filter's new case name or None, CTest's verdict)
CASES = (
    ("asked to skip", "1", None, "Skipped"),
    ("not asked to skip", None, None, "Passed"),
    ("asked to skip, then ending with status 3", "then-fail", None, "Failed"),
    ("a filter that selects no case", None, "TestReport.NotCompiledIn", "Failed"),
)


def registration():
    listed = subprocess.run(["ctest", "--test-dir", BINARY, "-N", "--show-only=json-v1", "-R",
                             "^%s$" % re.escape(NAME)], capture_output=True, text=True, check=True).stdout
    tests = [test for test in json.loads(listed)["tests"] if test["name"] == NAME]
    if not tests:
        raise RuntimeError("%s is not registered in %s" % (NAME, BINARY))
    return tests[0]["command"], {p["name"]: p["value"] for p in tests[0].get("properties", [])}


def bracket(text):
    return "[==[%s]==]" % text


def cmake_value(value):
    return bracket(";".join(value) if isinstance(value, list) else str(value))


def refiltered(command, case):
    """The command with its --gtest_filter naming another case."""
    changed = [re.sub(r"^--gtest_filter=.*$", "--gtest_filter=" + case, word) for word in command]
    if changed == list(command):
        raise RuntimeError("the registered command has no --gtest_filter: %s" % command)
    return changed


def this_bed():
    """The test bed CTest gave this test, for the inner run's program."""
    group = os.environ.get("CTEST_RESOURCE_GROUP_0_BED", "")
    found = re.match(r"^id:(\d+),", group)
    if not found:
        raise RuntimeError("CTest gave this test no bed (CTEST_RESOURCE_GROUP_0_BED=%r)" % group)
    return os.path.join(os.environ["BRENVOX_TESTBED"], "beds", found.group(1))


def verdict(folder, command, properties, skip):
    """CTest's word on the case: Passed, Skipped, Failed..."""
    kept = ("ENVIRONMENT", "SKIP_REGULAR_EXPRESSION", "SKIP_RETURN_CODE", "WORKING_DIRECTORY", "TIMEOUT")
    with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as tests:
        tests.write("add_test(probe %s)\n" % " ".join(bracket(word) for word in command))
        settings = " ".join("%s %s" % (name, cmake_value(value)) for name, value in properties.items()
                            if name in kept)
        if settings:
            tests.write("set_tests_properties(probe PROPERTIES %s)\n" % settings)
    env = dict(os.environ, BRENVOX_BED=this_bed())
    env.pop("BRENVOX_SKIP_PROBE", None)
    if skip:
        env["BRENVOX_SKIP_PROBE"] = skip
    run = subprocess.run(["ctest", "--test-dir", folder, "--output-on-failure"], env=env, capture_output=True,
                         text=True)
    found = re.search(r"Test +#1: probe[ .*]*(\w+)", run.stdout)
    return (found.group(1) if found else "no verdict"), run.stdout + run.stderr


def main():
    if not BINARY:
        print("BRENVOX_BINARY is not set (run through tools/test.sh)")
        return 1
    command, properties = registration()
    passed = failed = 0
    for what, skip, case, expected in CASES:
        with tempfile.TemporaryDirectory() as folder:
            said, output = verdict(folder, refiltered(command, case) if case else command, properties, skip)
        title = "%s: CTest says %s" % (what, said)
        if said == expected:
            passed += 1
            print("ok: " + title)
        else:
            failed += 1
            print("FAILED: %s, expected %s\n%s" % (title, expected, output))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
