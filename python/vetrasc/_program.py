"""vetrasc.Program: a compiled file loaded into the reference evaluator."""

import ctypes
from typing import List, Mapping, Optional, Sequence, Tuple

from . import _native


class _Inputs(ctypes.Structure):
    _fields_ = [("time", ctypes.c_float), ("elapsed", ctypes.c_float),
                ("parameters", ctypes.c_float * 6), ("level_offset", ctypes.c_float * 3)]


_Matrix = ctypes.c_float * 16

_load = _native.Function("vetrasc_program_load", ctypes.c_void_p, ctypes.c_char_p,
                         ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t)
_free = _native.Function("vetrasc_program_free", None, ctypes.c_void_p)
_parameter_count = _native.Function("vetrasc_program_parameter_count", ctypes.c_size_t,
                                    ctypes.c_void_p)
_parameter_name = _native.Function("vetrasc_program_parameter_name", ctypes.c_char_p,
                                   ctypes.c_void_p, ctypes.c_size_t)
_input_source = _native.Function("vetrasc_program_input_source", ctypes.c_int, ctypes.c_void_p)
_output_form = _native.Function("vetrasc_program_output_form", ctypes.c_int, ctypes.c_void_p)
_output_size = _native.Function("vetrasc_program_output_size", ctypes.c_size_t,
                                ctypes.c_void_p)
_evaluate = _native.Function("vetrasc_program_evaluate", None, ctypes.c_void_p,
                             ctypes.POINTER(_Inputs), ctypes.POINTER(_Matrix))
_transform = _native.Function("vetrasc_program_transform", None, ctypes.c_void_p,
                              ctypes.POINTER(_Matrix), ctypes.POINTER(ctypes.c_float),
                              ctypes.c_size_t, ctypes.POINTER(ctypes.c_float))

# The language's names of the file's input sources and output forms, by value.
INPUT_SOURCES = ("CSNormal", "CSPos", "CSReflection", "WSNormal", "WSPos", "WSReflection", "UV")
OUTPUT_FORMS = ("TexCoord2", "TexCoord3", "TexCoord3Proj", "TexCoord4Proj")

# Room for any reason: the longest is well under a hundred bytes.
_MESSAGE_SIZE = 1024

Matrix = Tuple[float, ...]
Vertex = Tuple[float, float, float]


class Program:
    """A compiled file, verified and loaded: evaluate() runs it, transform()
    applies its matrix to vertices. Immutable, so threads may share it."""

    def __init__(self, data: _native.Data) -> None:
        raw = _native.data_bytes(data)
        message = ctypes.create_string_buffer(_MESSAGE_SIZE)
        self._handle: Optional[int] = _load(raw, len(raw), message, len(message))
        if not self._handle:
            text = _native.decoded(message.value)
            if text.endswith("out of memory"):
                raise MemoryError(text)
            raise ValueError("not a valid compiled file: " + text)
        self._parameters = tuple(_native.decoded(_parameter_name(self._handle, index))
                                 for index in range(_parameter_count(self._handle)))
        self._input_source = INPUT_SOURCES[_input_source(self._handle)]
        self._output_form = OUTPUT_FORMS[_output_form(self._handle)]
        self._output_size: int = _output_size(self._handle)

    def __del__(self) -> None:
        handle = getattr(self, "_handle", None)
        if handle:
            _free(handle)

    @property
    def parameters(self) -> Tuple[str, ...]:
        """The parameters' names, in declaration order."""
        return self._parameters

    @property
    def input_source(self) -> str:
        """The input source as the script names it: "UV", "CSPos", ..."""
        return self._input_source

    @property
    def output_form(self) -> str:
        """The output form as the script names it: "TexCoord2", ..."""
        return self._output_form

    @property
    def output_size(self) -> int:
        """The coordinates transform() gives for each vertex: 2 or 3."""
        return self._output_size

    def evaluate(self, time: float = 0.0, elapsed: float = 0.0,
                 params: Optional[Mapping[str, float]] = None,
                 level_offset: Sequence[float] = (0.0, 0.0, 0.0)) -> Matrix:
        """Runs the program once and gives its 16 matrix values, row-major:
        element 4 * row + column is Mat<row><column>. A parameter left out
        of `params` is 0; a name the file does not declare is a ValueError."""
        inputs = _Inputs()
        inputs.time = time
        inputs.elapsed = elapsed
        for name, value in (params or {}).items():
            if name not in self._parameters:
                raise ValueError("unknown parameter {!r}; the file has {}".format(
                    name, ", ".join(self._parameters) or "none"))
            inputs.parameters[self._parameters.index(name)] = value
        if len(level_offset) != 3:
            raise ValueError("level_offset must hold 3 values, not {}".format(len(level_offset)))
        inputs.level_offset[:] = list(level_offset)
        matrix = _Matrix()
        _evaluate(self._handle, ctypes.byref(inputs), ctypes.byref(matrix))
        return tuple(matrix)

    def transform(self, matrix: Sequence[float], vertices: Sequence[Sequence[float]]
                  ) -> List[Tuple[float, ...]]:
        """Each vertex (x, y, z), (u, v, 0) for a UV input, as the row vector
        (x, y, z, 1) times `matrix` (16 values, as evaluate gives them), in
        the output form's coordinates: output_size values each."""
        if len(matrix) != 16:
            raise ValueError("a matrix holds 16 values, not {}".format(len(matrix)))
        flat: List[float] = []
        for vertex in vertices:
            if len(vertex) != 3:
                raise ValueError("a vertex holds 3 values, not {}".format(len(vertex)))
            flat.extend(vertex)
        count = len(flat) // 3
        given = (ctypes.c_float * len(flat))(*flat)
        out = (ctypes.c_float * (count * self._output_size))()
        _transform(self._handle, ctypes.byref(_Matrix(*matrix)), given, count, out)
        size = self._output_size
        return [tuple(out[index * size:(index + 1) * size]) for index in range(count)]
