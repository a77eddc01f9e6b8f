# SPDX-License-Identifier: MIT
"""Finds and loads the shared library, and the header data it is bound with.

The library is looked for, in this order: the file VIVAVORU61_LIBRARY names
(and nothing else when it is set, so a wrong setting is never hidden by
another copy), beside the package as CMake installs it, then on the system's
library path.
"""
import ctypes
import ctypes.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ENV = "VIVAVORU61_LIBRARY"
FILE_NAME = "vivavoru61.dll" if sys.platform == "win32" else "libvivavoru61.so"


def _header_data():
    """The records, functions and constants of the public headers: made into
    _api.py when the package was built, read from the source tree's include/
    when the package is used where it stands."""
    try:
        from . import _api
        return {k.lower(): getattr(_api, k) for k in
                ("RECORDS", "OPAQUE", "ALIASES", "FUNCTIONS", "CONSTANTS")}
    except ImportError:
        from . import _header
        include = os.path.join(HERE, os.pardir, os.pardir, "include")
        if not os.path.isfile(os.path.join(include, "vivavoru61.h")):
            raise ImportError("vivavoru61: the package was not built (no _api.py) and no "
                              "headers stand beside it; install it with pip or CMake")
        return _header.read_files(include, windows=sys.platform == "win32")


def _candidates():
    """(where, path or name) pairs to try, in order."""
    if os.environ.get(ENV):
        return [(ENV, os.environ[ENV])]
    found = []
    try:
        from . import _location  # written by the CMake install
        found.append(("beside the package", os.path.normpath(os.path.join(HERE, _location.LIBRARY))))
    except ImportError:
        pass
    found.append(("beside the package", os.path.join(HERE, FILE_NAME)))
    system = ctypes.util.find_library("vivavoru61")
    if system:
        found.append(("the system path", system))
    return found


def _loaded_path(lib, fallback):
    """The file the loader actually mapped for lib (dladdr of one of its
    symbols), else fallback."""
    if sys.platform == "win32":
        return fallback

    class DlInfo(ctypes.Structure):
        _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                    ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]
    try:
        libc = ctypes.CDLL(None)
        libc.dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(DlInfo)]
        info = DlInfo()
        if libc.dladdr(ctypes.cast(lib.sqrt_int, ctypes.c_void_p), ctypes.byref(info)):
            return os.path.realpath(info.dli_fname.decode())
    except (AttributeError, OSError):
        pass
    return fallback


def load():
    """(CDLL, path of the loaded file); ImportError naming VIVAVORU61_LIBRARY
    when no candidate loads."""
    tried = []
    for where, path in _candidates():
        if os.sep in path and not os.path.exists(path):
            tried.append("%s (%s): no such file" % (path, where))
            continue
        try:
            lib = ctypes.CDLL(path)
        except OSError as e:
            tried.append("%s (%s): %s" % (path, where, e))
            continue
        return lib, _loaded_path(lib, path)
    raise ImportError("vivavoru61: cannot load %s; set %s to its path. Tried: %s"
                      % (FILE_NAME, ENV, "; ".join(tried) or "nothing found on the system path"))
