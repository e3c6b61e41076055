"""Runs the Python package's tests for CTest: status 77 (skipped) when this
Python has no pytest, and a failure when pytest finds no test to run."""

import sys

try:
    import pytest
except ImportError:
    print("{} has no pytest (Debian: python3-pytest): the Python tests are skipped".format(
        sys.executable))
    sys.exit(77)

status = pytest.main(["-q", "-p", "no:cacheprovider"] + sys.argv[1:])
if status == pytest.ExitCode.NO_TESTS_COLLECTED:
    print("pytest found no tests")
    sys.exit(1)
sys.exit(int(status))
