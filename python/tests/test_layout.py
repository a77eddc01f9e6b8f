# SPDX-License-Identifier: MIT
"""The Python records and prototypes against what a compiler makes of the
installed headers: every field's offset and size, every record's size, every
function's result and argument kinds and every constant's value, so the two
sides cannot drift."""
import ctypes
import subprocess

import pytest

from vivavoru61 import raw

RECORD_PROGRAM = """
#include <stdio.h>
#include <stddef.h>
#include "vivavoru61.h"
#include "vivavoru61_platform.h"
#include "vivavoru61_frame.h"
#define FIELD(r, f) printf(#r " " #f " %%zu %%zu\\n", offsetof(r, f), sizeof(((r *)0)->f))
#define RECORD(r) printf(#r " - 0 %%zu\\n", sizeof(r))
int main(void) {
%s
    return 0;
}
"""

PROTOTYPE_PROGRAM = """
#include <cstdio>
#include <type_traits>
#include "vivavoru61.h"
#include "vivavoru61_platform.h"
#include "vivavoru61_frame.h"
template <class T> void kind() {
    if constexpr (std::is_void_v<T>) std::printf(" void");
    else if constexpr (std::is_pointer_v<T>) std::printf(" p%%zu", sizeof(T));
    else if constexpr (std::is_floating_point_v<T>) std::printf(" f%%zu", sizeof(T));
    else if constexpr (std::is_integral_v<T>) std::printf(" %%c%%zu", std::is_signed_v<T> ? 'i' : 'u', sizeof(T));
    else std::printf(" s%%zu", sizeof(T));
}
template <class R, class... A> void show(const char *name, R (*)(A...)) {
    std::printf("%%s", name);
    kind<R>();
    (kind<A>(), ...);
    std::printf("\\n");
}
int main() {
%s
}
"""


def run_program(tmp_path, include_dir, compiler, suffix, source):
    src = tmp_path / ("layout" + suffix)
    src.write_text(source)
    exe = tmp_path / ("layout" + suffix + ".exe")
    subprocess.run([compiler, "-std=c++17" if suffix == ".cpp" else "-std=c99", "-I", str(include_dir),
                    str(src), "-o", str(exe)], check=True)
    return subprocess.run([str(exe)], check=True, capture_output=True, text=True).stdout.splitlines()


def kind(t):
    """The kind the C++ program prints for a ctypes type."""
    if t is None:
        return "void"
    if t in (ctypes.c_void_p, ctypes.c_char_p) or issubclass(t, ctypes._Pointer):
        return "p%d" % ctypes.sizeof(t)
    if t in (ctypes.c_float, ctypes.c_double):
        return "f%d" % ctypes.sizeof(t)
    if issubclass(t, ctypes.Structure):
        return "s%d" % ctypes.sizeof(t)
    return ("i" if t(-1).value < 0 else "u") + str(ctypes.sizeof(t))


def test_every_field_lies_where_the_compiler_puts_it(tmp_path, include_dir):
    lines = []
    for name, fields in raw._api["records"]:
        lines += ["    FIELD(%s, %s);" % (name, f[0]) for f in fields] + ["    RECORD(%s);" % name]
    compiled = run_program(tmp_path, include_dir, "cc", ".c", RECORD_PROGRAM % "\n".join(lines))
    python = []
    for name, fields in raw._api["records"]:
        record = raw.records[name]
        python += ["%s %s %d %d" % (name, f[0], getattr(record, f[0]).offset, getattr(record, f[0]).size)
                   for f in fields]
        python.append("%s - 0 %d" % (name, ctypes.sizeof(record)))
    assert python == compiled


def test_every_prototype_passes_what_the_compiler_passes(tmp_path, include_dir):
    calls = ["    show(\"%s\", (decltype(&%s))nullptr);" % (name, name) for name in raw.functions]
    compiled = run_program(tmp_path, include_dir, "c++", ".cpp", PROTOTYPE_PROGRAM % "\n".join(calls))
    python = [" ".join([name, kind(f.restype)] + [kind(a) for a in f.argtypes])
              for name, f in raw.functions.items()]
    assert python == compiled


def test_every_constant_has_the_compilers_value(tmp_path, include_dir):
    """Integer #defines written as names of others or as negative numbers in
    brackets (VVF_MESH_RADIUS_PERSPECTIVE, VVF_DEFAULT_LIGHT_ELEV) too."""
    constants = sorted(raw._api["constants"].items())
    lines = [('    printf("%s %%s\\n", %s);' if isinstance(v, str) else
              '    printf("%s %%lld\\n", (long long)(%s));') % (name, name) for name, v in constants]
    compiled = run_program(tmp_path, include_dir, "cc", ".c", RECORD_PROGRAM % "\n".join(lines))
    assert ["%s %s" % (name, v) for name, v in constants] == compiled
    assert raw.VVF_MESH_RADIUS_PERSPECTIVE == raw.VVF_MESH_RADIUS


def test_the_library_exports_every_function_of_the_headers_and_no_other():
    out = subprocess.run(["nm", "-D", "--defined-only", raw.library_path],
                         check=True, capture_output=True, text=True).stdout
    exported = {line.split()[-1] for line in out.splitlines() if " T " in line}
    assert exported == set(raw.functions) and raw.missing == []
