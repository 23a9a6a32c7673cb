#!/usr/bin/env python3
"""Names the tests of a ctest run whose process died at launch.

    scripts/name-launch-deaths.py CTEST_OUTPUT LAST_TEST_LOG

CTEST_OUTPUT is what ctest printed, LAST_TEST_LOG its
Testing/Temporary/LastTest.log (every test's command and output). A test
died at launch when ctest counts it failed by its exit status or a signal
(not a time-out, not "Not Run") and its process wrote nothing at all: every
test program here is a gtest program, which writes "Running main() from ..."
before anything else, and a crash under Wine writes Wine's own report, so
a failure without a byte of output is a process that ended before the
program ran. The same holds for ctest's reading of a program's test list
(gtest_discover_tests ... PRE_TEST): "Error running test executable" with a
result other than 0 and no output; that failure ends the whole ctest run.

Prints one line for each, naming it, and nothing else; exits 0 either way.
What such a death has been, and how often it comes: docs/wine-launch-death.md.
"""
import re
import sys

NOT_A_LAUNCH = ("Timeout", "Not Run", "Disabled")


def failed_tests(ctest_output):
    """Names of the tests in ctest's closing list, with what ctest says of each."""
    failed = {}
    listing = False
    for line in ctest_output.splitlines():
        if line.startswith("The following tests FAILED:"):
            listing = True
        elif listing:
            m = re.match(r"^\s+\d+ - (.+) \(([^()]*)\)$", line)
            if m:
                failed[m.group(1)] = m.group(2)
            elif line.strip():
                listing = False
    return failed


def silent_tests(last_test_log):
    """Names of the tests whose output in LastTest.log is empty."""
    silent = set()
    name = None
    lines = last_test_log.splitlines()
    for i, line in enumerate(lines):
        m = re.match(r"^\d+/\d+ Test: (.+)$", line)
        if m:
            name = m.group(1)
        elif line == "Output:" and name is not None:
            # "Output:", a rule, the output, "<end of output>".
            if i + 2 < len(lines) and lines[i + 2] == "<end of output>":
                silent.add(name)
            name = None
    return silent


def silent_discoveries(ctest_output):
    """Programs whose test list ctest could not read because they wrote
    nothing and ended with a status other than 0."""
    found = []
    pattern = re.compile(
        r"Error running test executable\.\s*\n\s*Path: '([^']*)'\s*\n\s*Result: (\S+)\s*\n\s*Output:\s*\n"
        r"\s*\n(?:Call Stack|\Z)")
    for m in pattern.finditer(ctest_output):
        if m.group(2) != "0":
            found.append((m.group(1), m.group(2)))
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    def read(path):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""
    ctest_output, last_test_log = read(sys.argv[1]), read(sys.argv[2])
    silent = silent_tests(last_test_log)
    for name, why in failed_tests(ctest_output).items():
        if why not in NOT_A_LAUNCH and name in silent:
            print(f"test: {name} died at launch: its process ended ({why}) before the program "
                  f"wrote a byte; see docs/wine-launch-death.md")
    for path, result in silent_discoveries(ctest_output):
        path = path[len("wine "):] if path.startswith("wine ") else path
        print(f"test: the test list of {path} could not be read, its process died at launch "
              f"(result {result}, no output), and ctest ran no test; see docs/wine-launch-death.md")


if __name__ == "__main__":
    main()
