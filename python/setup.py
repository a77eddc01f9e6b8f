# SPDX-License-Identifier: MIT
"""Builds the package with its _api.py made from the library's headers (the
include/ folder beside this one, or VIVAVORU61_INCLUDE), and its version from
theirs."""
import importlib.util
import os
import sys

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
INCLUDE = os.environ.get("VIVAVORU61_INCLUDE") or os.path.join(HERE, os.pardir, "include")

# The header reader by its path: importing the package would load the library.
_spec = importlib.util.spec_from_file_location("_header", os.path.join(HERE, "vivavoru61", "_header.py"))
header = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(header)

if not os.path.isfile(os.path.join(INCLUDE, "vivavoru61.h")):
    sys.exit("vivavoru61: no headers in %s; set VIVAVORU61_INCLUDE to the library's include "
             "folder" % INCLUDE)
API = header.read_files(INCLUDE, windows=sys.platform == "win32")


class build_with_api(build_py):
    def run(self):
        super().run()
        header.write_module(API, os.path.join(self.build_lib, "vivavoru61", "_api.py"))


setup(version=API["constants"]["VIVAVORU61_VERSION_STRING"], cmdclass={"build_py": build_with_api})
