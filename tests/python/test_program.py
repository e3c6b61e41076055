"""vetrasc.Program over the examples: their matrices, transforms, and misuse."""

import pathlib
import struct

import pytest

import vetrasc
from conftest import SPEED_FILE

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


def example(name: str) -> vetrasc.Program:
    result = vetrasc.compile((EXAMPLES / name).read_bytes())
    assert result.succeeded
    return vetrasc.Program(result.bytes)


def single(value: float) -> float:
    """`value` rounded to binary32."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def identity_with(**changes: float) -> tuple:
    matrix = [1.0 if row == column else 0.0 for row in range(4) for column in range(4)]
    for name, value in changes.items():
        matrix[4 * int(name[3]) + int(name[4])] = value
    return tuple(matrix)


def test_rotate_half_turn() -> None:
    program = example("rotate.txt")
    assert (program.parameters, program.input_source, program.output_form,
            program.output_size) == (("Speed",), "UV", "TexCoord2", 2)
    # Time 2 at Speed 90 turns by the binary32 pi, whose sine is not quite 0.
    sine = single(-8.742278e-08)
    assert program.evaluate(time=2.0, params={"Speed": 90.0}) == identity_with(
        Mat00=-1.0, Mat01=sine, Mat10=-sine, Mat11=-1.0, Mat30=single(1.0 + sine), Mat31=1.0)
    # Nothing carries over: without Speed the texture stands still.
    assert program.evaluate(time=2.0) == identity_with(Mat30=0.0, Mat31=0.0)


def test_water_scrolls_and_transforms() -> None:
    program = example("water.txt")
    assert program.parameters == ("ScrollU", "ScrollV", "Sway")
    matrix = program.evaluate(time=2.0, elapsed=1.0, params={"ScrollU": 0.25, "ScrollV": 0.5},
                              level_offset=(1.0, 2.0, 3.0))
    assert matrix == identity_with(Mat30=0.5, Mat31=1.0)
    assert program.transform(matrix, [(0.0, 0.0, 0.0), (1.0, 1.0, 0.0)]) == [
        (0.5, 1.0), (1.5, 2.0)]
    assert program.transform(matrix, []) == []


def test_a_broken_file_raises_the_verifiers_reason() -> None:
    with pytest.raises(ValueError, match="offset 33: code size 24, but 22 bytes follow"):
        vetrasc.Program(SPEED_FILE[:-2])
    with pytest.raises(TypeError):
        vetrasc.Program("not bytes")  # type: ignore[arg-type]


@pytest.mark.parametrize("call, message", [
    (lambda program: program.evaluate(params={"Sped": 1.0}),
     "unknown parameter 'Sped'; the file has Speed"),
    (lambda program: program.evaluate(level_offset=(1.0, 2.0)),
     "level_offset must hold 3 values, not 2"),
    (lambda program: program.transform((1.0,) * 15, []), "a matrix holds 16 values, not 15"),
    (lambda program: program.transform((1.0,) * 16, [(1.0, 2.0)]),
     "a vertex holds 3 values, not 2"),
], ids=["unknown_parameter", "short_level_offset", "short_matrix", "short_vertex"])
def test_misuse_raises(call, message: str) -> None:
    program = vetrasc.Program(SPEED_FILE)
    with pytest.raises(ValueError, match=message):
        call(program)
