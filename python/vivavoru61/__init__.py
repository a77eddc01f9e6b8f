# SPDX-License-Identifier: MIT
"""vivavoru61: meshes and scenes to NumPy pictures with the vivavoru61
library, on the CPU, without a display.

``vivavoru61.raw`` is the C interface itself; the rest of the package is the
Python layer over it.  ``library_path`` names the shared library that was
loaded, ``version`` is the version it reports.
"""
from . import raw

library_path = raw.library_path
version = raw.vvf_version().decode() if hasattr(raw, "vvf_version") else None

from .importer import ImportFailed  # noqa: E402
from .scene import Scene  # noqa: E402
