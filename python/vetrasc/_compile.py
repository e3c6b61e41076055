"""vetrasc.compile and the result it gives."""

import ctypes
from dataclasses import dataclass
from typing import Tuple

from . import _native

_compile = _native.Function("vetrasc_compile", ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t)
_free = _native.Function("vetrasc_result_free", None, ctypes.c_void_p)
_succeeded = _native.Function("vetrasc_result_succeeded", ctypes.c_int, ctypes.c_void_p)
_bytes = _native.Function("vetrasc_result_bytes", ctypes.c_void_p, ctypes.c_void_p,
                          ctypes.POINTER(ctypes.c_size_t))


def _indexed(name: str, restype: object) -> _native.Function:
    return _native.Function(name, restype, ctypes.c_void_p, ctypes.c_size_t)


_diagnostic_count = _native.Function("vetrasc_result_diagnostic_count", ctypes.c_size_t,
                                     ctypes.c_void_p)
_diagnostic_line = _indexed("vetrasc_result_diagnostic_line", ctypes.c_longlong)
_diagnostic_message = _indexed("vetrasc_result_diagnostic_message", ctypes.c_char_p)
_diagnostic_offset = _indexed("vetrasc_result_diagnostic_offset", ctypes.c_size_t)
_diagnostic_length = _indexed("vetrasc_result_diagnostic_length", ctypes.c_size_t)
_statement_count = _native.Function("vetrasc_result_statement_count", ctypes.c_size_t,
                                    ctypes.c_void_p)
_statement_offset = _indexed("vetrasc_result_statement_offset", ctypes.c_size_t)
_statement_length = _indexed("vetrasc_result_statement_length", ctypes.c_size_t)
_statement_first_instruction = _indexed("vetrasc_result_statement_first_instruction",
                                        ctypes.c_size_t)
_statement_instruction_count = _indexed("vetrasc_result_statement_instruction_count",
                                        ctypes.c_size_t)


@dataclass(frozen=True)
class Diagnostic:
    """One diagnostic; str() gives it as the vetrasc tool prints it."""

    line: int
    """The line, counting from 0, as the tool prints it after "Line "."""
    message: str
    """The message, as the tool prints it after "Line N: "."""
    offset: int
    """The byte offset in the text of the token the compiler stood on."""
    length: int
    """That token's length in bytes (0 at the end of the text)."""

    def __str__(self) -> str:
        return "Line {}: {}".format(self.line, self.message)


@dataclass(frozen=True)
class Statement:
    """Where one statement of the body is in the text and in the code."""

    offset: int
    """The byte offset of its first character in the text."""
    length: int
    """Its length in bytes, through its ";"."""
    first_instruction: int
    """The index (not the byte offset) of its first instruction."""
    instruction_count: int
    """How many instructions it produced (0 for a statement with no code)."""


@dataclass(frozen=True)
class CompileResult:
    """Everything one compilation produced."""

    succeeded: bool
    diagnostics: Tuple[Diagnostic, ...]
    """In the order the tool prints them; none on success."""
    bytes: bytes
    """The compiled file; empty on failure."""
    statements: Tuple[Statement, ...]
    """One for each statement of the body, in order; none on failure."""


def _read(result: int) -> CompileResult:
    diagnostics = tuple(
        Diagnostic(_diagnostic_line(result, i), _native.decoded(_diagnostic_message(result, i)),
                   _diagnostic_offset(result, i), _diagnostic_length(result, i))
        for i in range(_diagnostic_count(result)))
    statements = tuple(
        Statement(_statement_offset(result, i), _statement_length(result, i),
                  _statement_first_instruction(result, i),
                  _statement_instruction_count(result, i))
        for i in range(_statement_count(result)))
    size = ctypes.c_size_t()
    pointer = _bytes(result, ctypes.byref(size))
    data = ctypes.string_at(pointer, size.value) if pointer else b""
    return CompileResult(_succeeded(result) == 1, diagnostics, data, statements)


def compile(text: _native.Script) -> CompileResult:
    """Compiles one script: a str (compiled as its UTF-8) or bytes. The text
    ends at its first NUL, as a script read from a file does. A script with
    errors gives a result that did not succeed, not an exception."""
    script = _native.script_bytes(text)
    result = _compile(script, len(script))
    if not result:
        raise MemoryError("out of memory for a compilation")
    try:
        return _read(result)
    finally:
        _free(result)
