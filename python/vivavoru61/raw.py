# SPDX-License-Identifier: MIT
"""Every function of the public headers as a ctypes function, every record
as a ctypes.Structure, every integer #define as a constant.

This is the library as C sees it, with C's conventions: 0 or -1 for a
refusal, null pointers, counts to compare.  Pass records by ctypes.byref or
as pointers, NumPy arrays through ``array.ctypes.data_as(...)``.  The
records' fields and the prototypes are made from the headers (see
_header.py), never written out here, so they cannot drift from the C side.
"""
import ctypes

from . import _library

_api = _library._header_data()
lib, library_path = _library.load()

_BASE = {
    "int8_t": ctypes.c_int8, "uint8_t": ctypes.c_uint8,
    "int16_t": ctypes.c_int16, "uint16_t": ctypes.c_uint16,
    "int32_t": ctypes.c_int32, "uint32_t": ctypes.c_uint32,
    "int64_t": ctypes.c_int64, "uint64_t": ctypes.c_uint64,
    "int": ctypes.c_int, "size_t": ctypes.c_size_t, "intptr_t": ctypes.c_ssize_t,
    "char": ctypes.c_char, "float": ctypes.c_float, "double": ctypes.c_double,
}

records = {}   # name -> Structure class, the opaque ones included
for _name in _api["opaque"]:
    records[_name] = type(_name, (ctypes.Structure,), {"__doc__": "opaque: only pointed to"})
for _name, _ in _api["records"]:
    records[_name] = type(_name, (ctypes.Structure,), {})


def ctype(base, pointers=0, length=None):
    """The ctypes type of a C type given as base name, pointer depth and
    array length (None: not an array).  A void result is None."""
    while base in _api["aliases"]:
        base, more = _api["aliases"][base]
        pointers += more
    if base == "void":
        if pointers == 0:
            return None
        t, pointers = ctypes.c_void_p, pointers - 1
    elif base == "char" and pointers >= 1:
        t, pointers = ctypes.c_char_p, pointers - 1
    else:
        t = records.get(base) or _BASE[base]
    for _ in range(pointers):
        t = ctypes.POINTER(t)
    return t * length if length is not None else t


# In header order, so that a nested record is complete before its user.
for _name, _fields in _api["records"]:
    records[_name]._fields_ = [(f, ctype(b, p, n)) for f, b, p, n in _fields]
globals().update(records)
for _name in _api["aliases"]:
    globals()[_name] = ctype(_name)

globals().update(_api["constants"])

functions = {}    # name -> bound function, for every name the library exports
missing = []      # names of the headers that this library does not export
for _name, (_base, _pointers), _args in _api["functions"]:
    try:
        _f = getattr(lib, _name)
    except AttributeError:
        missing.append(_name)
        continue
    _f.restype = ctype(_base, _pointers)
    _f.argtypes = [ctype(b, p, n) for _, b, p, n in _args]
    functions[_name] = _f
globals().update(functions)

del _name, _fields, _base, _pointers, _args, _f
