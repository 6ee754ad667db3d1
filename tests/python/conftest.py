# The module is imported from the source tree's python/, over the library
# TALVOK_LIBRARY names (the CTest test sets it to the build's libtalvok.so.1);
# TALVOK_CLI names the talvok-cli its answers are compared with.
import os
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "python"))


@pytest.fixture(scope="session")
def talvok_cli():
    path = os.environ.get("TALVOK_CLI", os.path.join(ROOT, "build", "native", "bin", "talvok-cli"))
    assert os.access(path, os.X_OK), "no talvok-cli at %s (set TALVOK_CLI)" % path
    return path
