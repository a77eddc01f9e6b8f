# SPDX-License-Identifier: MIT
"""Which library the package loads, and what it says when it finds none."""
import os
import subprocess
import sys

import pytest

import vivavoru61


def import_with(library):
    env = dict(os.environ, VIVAVORU61_LIBRARY=library)
    return subprocess.run([sys.executable, "-c", "import vivavoru61; print(vivavoru61.library_path)"],
                          env=env, capture_output=True, text=True, cwd=os.path.dirname(__file__))


def test_the_named_library_is_the_one_loaded():
    run = import_with(os.environ["VIVAVORU61_LIBRARY"])
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == os.path.realpath(os.environ["VIVAVORU61_LIBRARY"])
    assert vivavoru61.library_path == run.stdout.strip()


def test_a_wrong_setting_is_an_import_error_naming_it(tmp_path):
    not_a_library = tmp_path / "libvivavoru61.so"
    not_a_library.write_text("not a library")
    for library in (str(tmp_path / "absent.so"), str(not_a_library)):
        run = import_with(library)
        assert run.returncode != 0
        assert "ImportError" in run.stderr and "VIVAVORU61_LIBRARY" in run.stderr and library in run.stderr


def test_the_version_is_the_librarys_and_its_headers():
    from vivavoru61 import raw
    assert vivavoru61.version == raw.VIVAVORU61_VERSION_STRING


def test_the_package_cmake_installs_finds_the_library_beside_it(include_dir):
    stage = include_dir.parent
    package = stage / "lib" / "python3" / "dist-packages"
    if not (package / "vivavoru61" / "_location.py").exists():
        pytest.skip("no CMake-installed package beside %s (scripts/python-test.sh stages one)" % include_dir)
    env = {k: v for k, v in os.environ.items() if k != "VIVAVORU61_LIBRARY"}
    env["PYTHONPATH"] = str(package)
    run = subprocess.run([sys.executable, "-c", "import vivavoru61; print(vivavoru61.library_path)"],
                         env=env, capture_output=True, text=True, cwd="/")
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip().startswith(str(stage / "lib" / "libvivavoru61.so"))
