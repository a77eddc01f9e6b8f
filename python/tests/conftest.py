# SPDX-License-Identifier: MIT
"""Where the tests find the repository, the installed headers and the build.

VIVAVORU61_LIBRARY names the library under test (scripts/python-tests.sh sets
it to the native build's); VIVAVORU61_INCLUDE the installed headers (default:
the repository's include/)."""
import os
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def include_dir():
    return pathlib.Path(os.environ.get("VIVAVORU61_INCLUDE") or ROOT / "include")


@pytest.fixture(scope="session")
def golden_dir():
    return ROOT / "examples" / "golden"


@pytest.fixture(scope="session")
def importer_helper():
    """The render tool's import helper, found as Scene.load finds it."""
    from vivavoru61 import importer
    return importer.find_helper()
