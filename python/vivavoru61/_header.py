# SPDX-License-Identifier: MIT
"""Reads the library's public headers into plain data: records, functions,
constants and type names.

The Python records and prototypes are made from what this returns, so the
headers stay their one source.  It understands the C the headers are written
in (and nothing more): fixed-width types, pointers, arrays, nested records,
opaque records, plain typedefs, integer and string #defines and #if
conditions made of defined(), comparisons, !, && and ||.  It uses nothing but
the standard library, because the package build imports it before anything
is installed.
"""
import re

# The headers a POSIX build installs, in the order they include each other.
POSIX_HEADERS = ("vivavoru61.h", "vivavoru61_platform.h", "vivavoru61_frame.h")
WINDOWS_HEADERS = ("vivavoru61.h", "vivavoru61_frame.h")

_COMMENT = re.compile(r"/\*.*?\*/|//[^\n]*", re.S)
_INT = re.compile(r"\b(0[xX][0-9a-fA-F]+|\d+)[uUlL]*\b")
_DEFINE = re.compile(r"#\s*define\s+(\w+)(?:\s+(.*))?$")
_DIRECTIVE = re.compile(r"#\s*(\w+)\s*(.*)$")


def _condition(text, defined):
    """The value of an #if condition, undefined names counting 0 as in C."""
    text = re.sub(r"defined\s*\(\s*(\w+)\s*\)|defined\s+(\w+)",
                  lambda m: " 1 " if (m.group(1) or m.group(2)) in defined else " 0 ", text)
    text = _INT.sub(lambda m: str(int(m.group(1), 0)), text)
    text = re.sub(r"[A-Za-z_]\w*", lambda m: str(defined.get(m.group(0), 0)), text)
    text = text.replace("&&", " and ").replace("||", " or ")
    text = re.sub(r"!(?!=)", " not ", text)
    return bool(eval(text, {"__builtins__": {}}))


def _int_value(text, constants):
    """The value of a #define that is an integer expression such as
    0x10u, (-1), (1 << 28) or the name of an integer constant before it,
    or None."""
    text = _INT.sub(lambda m: str(int(m.group(1), 0)), text.strip())
    text = re.sub(r"[A-Za-z_]\w*", lambda m: str(constants.get(m.group(0), m.group(0))), text)
    if not text or not re.fullmatch(r"[\d\s()<>|&+\-*~]+", text) or not re.search(r"\d", text):
        return None
    try:
        return int(eval(text, {"__builtins__": {}}))
    except SyntaxError:
        return None


def _preprocess(source, defined, constants):
    """The active lines of one header; integer and string #defines go to
    constants, every #define to defined."""
    out = []
    active = [True]   # one entry per open #if: is this branch taken
    taken = [True]    # has any branch of this #if been taken
    for line in _COMMENT.sub(" ", source).splitlines():
        m = _DIRECTIVE.match(line.strip())
        if not m:
            if all(active):
                out.append(line)
            continue
        word, rest = m.group(1), m.group(2).strip()
        if word in ("if", "ifdef", "ifndef"):
            if not all(active):
                value = False
            elif word == "if":
                value = _condition(rest, defined)
            else:
                value = (rest in defined) == (word == "ifdef")
            active.append(value)
            taken.append(value)
        elif word == "elif":
            value = not taken[-1] and all(active[:-1]) and _condition(rest, defined)
            active[-1] = value
            taken[-1] = taken[-1] or value
        elif word == "else":
            active[-1] = not taken[-1]
            taken[-1] = True
        elif word == "endif":
            active.pop()
            taken.pop()
        elif word == "define" and all(active):
            d = _DEFINE.match(line.strip())
            name, body = d.group(1), (d.group(2) or "").strip()
            value = _int_value(body, constants) if body else None
            defined[name] = value if value is not None else 1
            if value is not None:
                constants[name] = value
            elif re.fullmatch(r'"[^"]*"', body):
                constants[name] = body[1:-1]
        elif word == "undef" and all(active):
            defined.pop(rest, None)
    return "\n".join(out)


def _statements(code):
    """Top-level statements, each ending at a ';' outside braces."""
    depth, start = 0, 0
    for i, c in enumerate(code):
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
        elif c == ";" and depth == 0:
            yield " ".join(code[start:i].split())
            start = i + 1


def _declarator(text):
    """'const uint32_t *const *name[3]' -> (name, base type, pointer depth,
    array length or None).  Qualifiers and the word struct are dropped."""
    m = re.fullmatch(r"(.*?)\s*(\w+)\s*(?:\[\s*(\w+)\s*\])?", text.strip())
    if not m:
        raise ValueError("cannot read the declaration %r" % text)
    head, name, length = m.groups()
    pointers = head.count("*")
    words = [w for w in head.replace("*", " ").split() if w not in ("const", "struct", "volatile")]
    if len(words) != 1:
        raise ValueError("cannot read the type of %r" % text)
    return name, words[0], pointers, (int(length, 0) if length else None)


def _fields(body):
    """The fields of a record body: one entry per declarator, in order."""
    fields = []
    for decl in _statements(body + ";"):
        if not decl:
            continue
        parts = decl.split(",")
        first = _declarator(parts[0])
        fields.append(first)
        # Later declarators share the base type but not the first's stars.
        for more in parts[1:]:
            name, _, pointers, length = _declarator(first[1] + " " + more)
            fields.append((name, first[1], pointers, length))
    return fields


def read(sources, windows=False):
    """Reads header texts (in include order) into a dict with the keys
    records [(name, fields)], opaque [names], aliases {name: (base,
    pointers)}, functions [(name, (base, pointers), [args])] and constants
    {name: value}.  A field or argument is (name, base, pointers, length)."""
    defined = {"_WIN32": 1} if windows else {}
    constants = {}
    api = {"records": [], "opaque": [], "aliases": {}, "functions": [], "constants": constants}
    seen_records = set()
    for source in sources:
        code = _preprocess(source, defined, constants)
        for st in _statements(code):
            record = re.fullmatch(r"typedef struct (\w+) \{(.*)\} (\w+)", st)
            opaque = re.fullmatch(r"typedef struct (\w+) (\w+)", st)
            function = re.fullmatch(r"VV_API (.+?)\s*VV_CALL\s+(\w+)\s*\((.*)\)", st)
            alias = re.fullmatch(r"typedef ([\w\s]+?)\s*(\**)\s*(\w+)", st)
            # A callback type (the frame style's hook) is held as a plain
            # pointer: a host hands its own function through it.
            callback = re.fullmatch(r"typedef .+?\(\s*VV_CALL\s*\*\s*(\w+)\s*\)\s*\(.*\)", st)
            if callback:
                api["aliases"][callback.group(1)] = ("void", 1)
            elif record:
                api["records"].append((record.group(3), _fields(record.group(2))))
                seen_records.add(record.group(3))
            elif opaque:
                api["opaque"].append(opaque.group(2))
            elif function:
                _, base, pointers, _ = _declarator(function.group(1) + " result")
                args = [] if function.group(3).strip() in ("", "void") else [
                    _declarator(a) for a in function.group(3).split(",")]
                api["functions"].append((function.group(2), (base, pointers), args))
            elif alias:
                api["aliases"][alias.group(3)] = (alias.group(1).split()[-1], len(alias.group(2)))
            elif st and not re.fullmatch(r"struct \w+|extern \"C\" \{|\}", st):
                raise ValueError("cannot read the statement %r" % st[:80])
    # A record declared opaque first and defined later is a record.
    api["opaque"] = [n for n in api["opaque"] if n not in seen_records]
    return api


def read_files(include_dir, windows=False):
    """read() of the installed headers of include_dir."""
    import os
    names = WINDOWS_HEADERS if windows else POSIX_HEADERS
    sources = []
    for name in names:
        with open(os.path.join(include_dir, name), encoding="utf-8") as f:
            sources.append(f.read())
    return read(sources, windows)


def write_module(api, path):
    """Writes api as a Python module of plain data (the package's _api.py)."""
    import pprint
    with open(path, "w", encoding="utf-8") as f:
        f.write("# SPDX-License-Identifier: MIT\n"
                "# Made from the library's public headers when the package was built;\n"
                "# the records and prototypes of vivavoru61.raw come from it.\n")
        for key in ("records", "opaque", "aliases", "functions", "constants"):
            f.write("%s = %s\n" % (key.upper(), pprint.pformat(api[key], width=100)))


if __name__ == "__main__":
    # python3 _header.py INCLUDE_DIR OUT.py: the CMake install's _api.py.
    import sys
    write_module(read_files(sys.argv[1], windows=sys.platform == "win32"), sys.argv[2])
