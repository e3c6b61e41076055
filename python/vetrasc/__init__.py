"""Vetrasc, the compiler of texture-coordinate scripts, from Python.

    import vetrasc

    result = vetrasc.compile(open("water.txt", "rb").read())
    for diagnostic in result.diagnostics:
        print(diagnostic)                    # Line 3: Invalid input type
    if result.succeeded:
        assert vetrasc.verify(result.bytes)
        print(vetrasc.listing(result.bytes, script=open("water.txt", "rb").read()))
        program = vetrasc.Program(result.bytes)
        matrix = program.evaluate(time=2.0, params={"ScrollU": 0.25})
        print(program.transform(matrix, [(0.0, 0.0, 0.0), (1.0, 1.0, 0.0)]))

Pure Python over libvetrasc.so.1 through ctypes, for CPython 3.8 and later.
The library is found through VETRASC_LIBRARY, then beside the package, then
by the system loader (see vetrasc._native); LibraryNotFoundError names every
place tried. Misuse, such as a number where a script belongs, raises; a script
with errors does not. Program raises ValueError for a file that is not
well-formed: there is no program to hold the verifier's reason.
"""

from ._build import VERSION as __version__
from ._compile import CompileResult, Diagnostic, Statement, compile
from ._files import Verification, listing, verify
from ._native import LibraryNotFoundError
from ._program import Program

__all__ = [
    "CompileResult",
    "Diagnostic",
    "LibraryNotFoundError",
    "Program",
    "Statement",
    "Verification",
    "__version__",
    "compile",
    "listing",
    "verify",
]
