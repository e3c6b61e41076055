"""Compiled files: vetrasc.verify and vetrasc.listing."""

import ctypes
from dataclasses import dataclass
from typing import Optional

from . import _native

_verify = _native.Function("vetrasc_verify_detailed", ctypes.c_int, ctypes.c_char_p,
                           ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t,
                           ctypes.POINTER(ctypes.c_size_t))
_listing = _native.Function("vetrasc_listing", ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                            ctypes.c_char_p, ctypes.c_size_t)
_string_free = _native.Function("vetrasc_string_free", None, ctypes.c_void_p)

# Room for any reason: the longest is well under a hundred bytes.
_REASON_SIZE = 1024


@dataclass(frozen=True)
class Verification:
    """What verify found; true when the file is well-formed."""

    ok: bool
    reason: str
    """The first broken rule, in one line; empty when ok."""
    offset: int
    """The byte offset of the field that breaks it; 0 when ok."""

    def __bool__(self) -> bool:
        return self.ok


def verify(data: _native.Data) -> Verification:
    """Checks that `data` is a compiled file this compiler could have written."""
    raw = _native.data_bytes(data)
    reason = ctypes.create_string_buffer(_REASON_SIZE)
    offset = ctypes.c_size_t()
    ok = _verify(raw, len(raw), reason, len(reason), ctypes.byref(offset))
    return Verification(ok == 1, _native.decoded(reason.value), offset.value)


def listing(data: _native.Data, script: Optional[_native.Script] = None) -> str:
    """The listing of the compiled file `data`, as vetrasc-dump prints it but
    untitled. A file that is not well-formed is listed as far as it can be
    read, and its last line names the reason. With the `script` (a str, as its
    UTF-8, or bytes) that compiles to exactly `data`, each statement stands
    above the instructions it produced; with any other script, the statements
    are left out."""
    raw = _native.data_bytes(data)
    source = None if script is None else _native.script_bytes(script, "script")
    pointer = _listing(raw, len(raw), source, len(source) if source is not None else 0)
    if not pointer:
        raise MemoryError("out of memory for a listing")
    try:
        return _native.decoded(ctypes.string_at(pointer))
    finally:
        _string_free(pointer)
