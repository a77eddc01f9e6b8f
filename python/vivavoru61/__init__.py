# SPDX-License-Identifier: MIT
"""vivavoru61: meshes and scenes to NumPy pictures with the vivavoru61
library, on the CPU, without a display.

``vivavoru61.raw`` is the C interface itself; the rest of the package is the
Python layer over it.  ``library_path`` names the shared library that was
loaded, ``version`` is the version it reports.
"""
from . import raw

library_path = raw.library_path
version = raw.vvf_version().decode()
# The records and prototypes come from the headers the package was built
# with: a library of another version may lay its records out otherwise.
if version != raw.VIVAVORU61_VERSION_STRING:
    raise ImportError("vivavoru61: %s is version %s, but the package was built from the headers of %s; "
                      "set VIVAVORU61_LIBRARY to a library of that version or rebuild the package"
                      % (library_path, version, raw.VIVAVORU61_VERSION_STRING))

from .importer import ImportFailed  # noqa: E402
from .render import render, turntable  # noqa: E402
from .scene import Scene  # noqa: E402
