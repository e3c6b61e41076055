"""vetrasc.compile: results of good and bad scripts, str and bytes texts, and
misuse of every function as an exception."""

import pytest

import vetrasc
from conftest import SPEED_FILE, SPEED_SCRIPT, setting
from vetrasc import Diagnostic, Statement


def test_good_script() -> None:
    result = vetrasc.compile(SPEED_SCRIPT)
    assert result.succeeded
    assert result.diagnostics == ()
    assert result.bytes == SPEED_FILE
    first = SPEED_SCRIPT.index("Mat30")
    second = SPEED_SCRIPT.index("Mat31")
    assert result.statements == (
        Statement(offset=first, length=len("Mat30 = Time * Speed;"), first_instruction=0,
                  instruction_count=2),
        Statement(offset=second, length=len("Mat31 = Sin(Time) * 0.5 + 0.5;"),
                  first_instruction=2, instruction_count=4))


def test_errors_are_a_result() -> None:
    result = vetrasc.compile("UserParams a;\nInput Foo;")
    assert not result.succeeded
    assert result.diagnostics == (Diagnostic(line=1, message="Invalid input type", offset=20,
                                             length=3),)
    assert str(result.diagnostics[0]) == "Line 1: Invalid input type"
    assert result.bytes == b""
    assert result.statements == ()


def test_offsets_count_bytes_of_the_utf8() -> None:
    text = "# Größe\nUserParams a;\nInput Foo;"
    result = vetrasc.compile(text)
    offset = len("# Größe\nUserParams a;\nInput ".encode("utf-8"))
    assert result.diagnostics == (Diagnostic(2, "Invalid input type", offset, 3),)
    encoded = text.encode("utf-8")
    for same in (encoded, bytearray(encoded), memoryview(encoded)):
        assert vetrasc.compile(same) == result


def test_text_ends_at_a_nul() -> None:
    assert vetrasc.compile(SPEED_SCRIPT + "\0garbage") == vetrasc.compile(SPEED_SCRIPT)


def test_version() -> None:
    assert vetrasc.__version__ == setting("VETRASC_PROJECT_VERSION")


@pytest.mark.parametrize("call", [
    lambda: vetrasc.compile(None),  # type: ignore[arg-type]
    lambda: vetrasc.compile(5),  # type: ignore[arg-type]
    lambda: vetrasc.compile(["UserParams;"]),  # type: ignore[arg-type]
    lambda: vetrasc.verify("text"),  # type: ignore[arg-type]
    lambda: vetrasc.verify(61),  # type: ignore[arg-type]
    lambda: vetrasc.listing([1, 0]),  # type: ignore[arg-type]
    lambda: vetrasc.listing(SPEED_FILE, script=5),  # type: ignore[arg-type]
], ids=["compile_none", "compile_int", "compile_list", "verify_str", "verify_int",
        "listing_list", "listing_script_int"])
def test_misuse_raises_type_error(call) -> None:
    with pytest.raises(TypeError):
        call()


def test_text_that_is_no_unicode_raises() -> None:
    with pytest.raises(UnicodeEncodeError):
        vetrasc.compile("UserParams \ud800;")
