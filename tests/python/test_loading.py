"""Finding the library: VETRASC_LIBRARY first, then beside the package, then
the system loader, every place tried named when none does; and the package
as the packages install it, found without help."""

import os
import pathlib
import shutil

import pytest

import vetrasc
from conftest import SPEED_FILE, SPEED_SCRIPT, run_python, setting

LOADED = "import vetrasc, vetrasc._native; print(vetrasc._native.library_path())"
FAILING = "import vetrasc\ntry:\n    vetrasc.compile('')\nexcept vetrasc.LibraryNotFoundError " \
          "as error:\n    print(error)\nelse:\n    print('loaded')"


def package_copy(folder: pathlib.Path, library: bool, library_dir: str = "../nowhere",
                 version: str = vetrasc.__version__) -> pathlib.Path:
    """A copy of the package in `folder`, with the library in its own folder
    or not, and a _build.py that names `library_dir` and `version`."""
    package = folder / "vetrasc"
    shutil.copytree(os.path.dirname(vetrasc.__file__), package)
    (package / "_build.py").write_text(
        "VERSION = {!r}\nLIBRARY_DIR = {!r}\n".format(version, library_dir))
    if library:
        shutil.copy(setting("VETRASC_LIBRARY"), package / "libvetrasc.so.1")
    return package


def outside(folder: pathlib.Path, code: str, **changes: str):
    """Runs `code` with only `folder` for the package and no hint of the library."""
    settings = {"PYTHONPATH": str(folder), "VETRASC_LIBRARY": None, "LD_LIBRARY_PATH": None}
    settings.update(changes)
    return run_python(code, **settings)


def test_environment_variable_comes_first(tmp_path: pathlib.Path) -> None:
    package_copy(tmp_path, library=True)
    chosen = tmp_path / "elsewhere" / "libvetrasc.so.1"
    chosen.parent.mkdir()
    shutil.copy(setting("VETRASC_LIBRARY"), chosen)
    ran = outside(tmp_path, LOADED, VETRASC_LIBRARY=str(chosen))
    assert ran.stdout == "{}\n".format(chosen), ran.stderr


@pytest.mark.parametrize("library, reason", [
    ("missing/libvetrasc.so.1", "No such file"),
    ("libm.so.6", "not a Vetrasc library"),
], ids=["missing", "not_vetrasc"])
def test_environment_variable_must_load(tmp_path: pathlib.Path, library: str,
                                        reason: str) -> None:
    package_copy(tmp_path, library=True)
    ran = outside(tmp_path, FAILING, VETRASC_LIBRARY=library)
    lines = ran.stdout.splitlines()
    assert len(lines) == 2, ran.stdout + ran.stderr  # no other place tried
    assert lines[1].startswith("  VETRASC_LIBRARY={}: ".format(library))
    assert reason in lines[1]


def test_beside_the_package(tmp_path: pathlib.Path) -> None:
    package = package_copy(tmp_path, library=True)
    ran = outside(tmp_path, LOADED)
    assert ran.stdout == "{}\n".format(package / "libvetrasc.so.1"), ran.stderr


def test_every_place_is_named(tmp_path: pathlib.Path) -> None:
    if run_python("import ctypes; ctypes.CDLL('libvetrasc.so.1')", LD_LIBRARY_PATH=None
                  ).returncode == 0:
        pytest.skip("this machine's loader has a libvetrasc.so.1 of its own")
    package = package_copy(tmp_path, library=False)
    lines = outside(tmp_path, FAILING).stdout.splitlines()
    assert lines[:4] == [
        "libvetrasc could not be loaded; tried:",
        "  VETRASC_LIBRARY: not set",
        "  {}: no such file".format(package / "libvetrasc.so.1"),
        "  {}: no such file".format(tmp_path / "nowhere" / "libvetrasc.so.1"),
    ]
    assert len(lines) == 5
    assert lines[4].startswith("  libvetrasc.so.1 (the system loader): ")


def test_library_of_an_older_minor_version_is_passed_over(tmp_path: pathlib.Path) -> None:
    major = vetrasc.__version__.split(".")[0]
    package = package_copy(tmp_path, library=True, version=major + ".999")
    ran = outside(tmp_path, FAILING)
    assert "  {}: version {}, where this package needs {}.999 or a later {}.x\n".format(
        package / "libvetrasc.so.1", vetrasc.__version__, major, major) in ran.stdout


INSTALLED_SCRIPT = """
import vetrasc, vetrasc._native
result = vetrasc.compile({script!r})
print(result.succeeded, len(result.bytes), len(result.statements))
print(bool(vetrasc.verify(result.bytes)), vetrasc.verify(result.bytes[:-2]).offset)
print(vetrasc.listing(result.bytes, {script!r}).splitlines()[0])
print(vetrasc._native.library_path())
""".format(script=SPEED_SCRIPT)


def test_installed_package_finds_its_library(installed: pathlib.Path) -> None:
    library = next(installed.glob("lib*/libvetrasc.so.1"))
    ran = outside(installed / "lib" / "python3" / "dist-packages", INSTALLED_SCRIPT)
    assert ran.stdout.splitlines() == [
        "True {} 2".format(len(SPEED_FILE)),
        "True 33",
        "compiled script, version 1, 61 bytes",
        str(library),
    ], ran.stderr


def test_installed_library_is_found_as_hosts_find_it(installed: pathlib.Path) -> None:
    folder = next(installed.glob("lib*/libvetrasc.so.1")).parent
    ran = run_python("import ctypes, ctypes.util; name = ctypes.util.find_library('vetrasc');"
                     "print(name, ctypes.CDLL(name).vetrasc_verify(None, 0, None, 0))",
                     LD_LIBRARY_PATH=str(folder))
    assert ran.stdout == "libvetrasc.so.1 0\n", ran.stderr
