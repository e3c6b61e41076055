"""libvetrasc.so.1 and its C functions, through ctypes.

The library is looked for at the first call of any of its functions, in this
order: the file that VETRASC_LIBRARY names (which then must load); beside the
package, that is in the package's own folder and in the library folder of the
prefix it was installed into; then by the system loader, under its SONAME.
A library counts only when it is Vetrasc's, of this package's major version
and at least its minor one.

A module over C functions declares each as a Function with its ctypes types
(as _compile.py does) and converts arguments with data_bytes and
script_bytes; __init__.py exports what it offers.
"""

import ctypes
import os
import threading
from typing import Any, List, Optional, Sequence, Tuple, Union

from . import _build

SONAME = "libvetrasc.so.1"
ENVIRONMENT_VARIABLE = "VETRASC_LIBRARY"

# What the functions take for a script and for a compiled file.
Script = Union[str, bytes, bytearray, memoryview]
Data = Union[bytes, bytearray, memoryview]


class LibraryNotFoundError(OSError):
    """No usable libvetrasc was found; `attempts` holds, for each place tried,
    where it was and why it did not do."""

    def __init__(self, attempts: Sequence[Tuple[str, str]]) -> None:
        self.attempts = list(attempts)
        lines = ["libvetrasc could not be loaded; tried:"]
        lines += ["  {}: {}".format(where, why) for where, why in self.attempts]
        super().__init__("\n".join(lines))


def _version_numbers(version: str) -> Optional[Tuple[int, int]]:
    parts = version.split(".")
    if len(parts) < 2 or not parts[0].isdigit() or not parts[1].isdigit():
        return None
    return int(parts[0]), int(parts[1])


def _check_version(library: ctypes.CDLL) -> None:
    try:
        version_function = library["vetrasc_version"]
    except AttributeError:
        raise OSError("not a Vetrasc library: it has no vetrasc_version") from None
    version_function.restype = ctypes.c_char_p
    version_function.argtypes = []
    version = decoded(version_function() or b"")
    have = _version_numbers(version)
    need = _version_numbers(_build.VERSION)
    assert need is not None
    if have is None or have[0] != need[0] or have[1] < need[1]:
        raise OSError("version {}, where this package needs {}.{} or a later {}.x".format(
            version, need[0], need[1], need[0]))


def _open(path: str) -> ctypes.CDLL:
    library = ctypes.CDLL(path)
    _check_version(library)
    return library


def _beside_package() -> List[str]:
    package = os.path.dirname(os.path.abspath(__file__))
    folders = [package, os.path.normpath(os.path.join(package, _build.LIBRARY_DIR))]
    return [os.path.join(folder, SONAME) for folder in dict.fromkeys(folders)]


def _load() -> Tuple[ctypes.CDLL, str]:
    explicit = os.environ.get(ENVIRONMENT_VARIABLE)
    if explicit:
        try:
            return _open(explicit), explicit
        except OSError as error:
            where = "{}={}".format(ENVIRONMENT_VARIABLE, explicit)
            raise LibraryNotFoundError([(where, str(error))]) from None
    attempts = [(ENVIRONMENT_VARIABLE, "not set")]
    for path in _beside_package():
        if not os.path.exists(path):
            attempts.append((path, "no such file"))
            continue
        try:
            return _open(path), path
        except OSError as error:
            attempts.append((path, str(error)))
    try:
        return _open(SONAME), SONAME
    except OSError as error:
        attempts.append((SONAME + " (the system loader)", str(error)))
    raise LibraryNotFoundError(attempts)


_lock = threading.Lock()
_loaded: Optional[Tuple[ctypes.CDLL, str]] = None


def _loaded_library() -> Tuple[ctypes.CDLL, str]:
    global _loaded
    with _lock:
        if _loaded is None:
            _loaded = _load()
        return _loaded


def library_path() -> str:
    """The file (or, from the system loader, the name) the library was loaded
    from, loading it if need be."""
    return _loaded_library()[1]


class Function:
    """A C function of the library with its result and argument types, looked
    up (and the library loaded) at its first call."""

    __slots__ = ("name", "restype", "argtypes", "_bound")

    def __init__(self, name: str, restype: Any, *argtypes: Any) -> None:
        self.name = name
        self.restype = restype
        self.argtypes = list(argtypes)
        self._bound: Any = None

    def __call__(self, *args: Any) -> Any:
        bound = self._bound
        if bound is None:
            bound = _loaded_library()[0][self.name]
            bound.restype = self.restype
            bound.argtypes = self.argtypes
            self._bound = bound
        return bound(*args)


def data_bytes(data: Data, what: str = "data") -> bytes:
    """`data`, a bytes-like object, as bytes; a TypeError for anything else."""
    if isinstance(data, bytes):
        return data
    if isinstance(data, (bytearray, memoryview)):
        return bytes(data)
    raise TypeError("{} must be bytes, bytearray or memoryview, not {}".format(
        what, type(data).__name__))


def script_bytes(script: Script, what: str = "text") -> bytes:
    """A script as the bytes the compiler reads: a str as its UTF-8."""
    if isinstance(script, str):
        return script.encode("utf-8")
    try:
        return data_bytes(script, what)
    except TypeError:
        raise TypeError("{} must be str or bytes-like, not {}".format(
            what, type(script).__name__)) from None


def decoded(raw: bytes) -> str:
    """Text from the library as a str: UTF-8, with any other byte (which a
    script's comments may hold) replaced."""
    return raw.decode("utf-8", "replace")
