"""vetrasc.verify and vetrasc.listing over good and broken compiled files."""

import pytest

import vetrasc
from conftest import SPEED_FILE, SPEED_SCRIPT

TITLE = "compiled script, version 1, 61 bytes\n"


def changed(index: int, value: int) -> bytes:
    data = bytearray(SPEED_FILE)
    data[index] = value
    return bytes(data)


def test_verify_well_formed() -> None:
    verification = vetrasc.verify(SPEED_FILE)
    assert verification
    assert (verification.ok, verification.reason, verification.offset) == (True, "", 0)
    assert vetrasc.verify(bytearray(SPEED_FILE)) == verification


@pytest.mark.parametrize("data, reason, offset", [
    (b"", "file ends inside the version", 0),
    (SPEED_FILE[:-2], "code size 24, but 22 bytes follow", 33),
    (changed(37, 10), "instruction 0 (10, 38, 32, 1): unknown opcode", 37),
], ids=["empty", "truncated", "unknown_opcode"])
def test_verify_broken(data: bytes, reason: str, offset: int) -> None:
    verification = vetrasc.verify(data)
    assert not verification
    assert (verification.ok, verification.reason, verification.offset) == (False, reason, offset)


def test_listing() -> None:
    plain = vetrasc.listing(SPEED_FILE)
    assert plain.startswith(TITLE)
    assert "    0057  07 01 00 1d  move  Mat31, t1\n" in plain
    assert "  line " not in plain
    annotated = vetrasc.listing(SPEED_FILE, script=SPEED_SCRIPT)
    assert ("  line 4      Mat30 = Time * Speed;\n"
            "    0037  02 26 20 01  mul   t1, Time, Speed\n") in annotated
    assert vetrasc.listing(memoryview(SPEED_FILE), SPEED_SCRIPT.encode()) == annotated
    # A script of other bytes says nothing about these.
    assert vetrasc.listing(SPEED_FILE, "UserParams; Input UV; Output TexCoord2; "
                                       "BeginScript EndScript") == plain


def test_listing_of_a_broken_file_ends_with_the_reason() -> None:
    assert vetrasc.listing(SPEED_FILE[:-2]).endswith(
        "  invalid     code size 24, but 22 bytes follow at offset 33\n")


def test_listing_keeps_the_script_text() -> None:
    script = SPEED_SCRIPT.replace("Time * Speed;", "Time # größer\n * Speed;")
    result = vetrasc.compile(script)
    assert result.succeeded
    listed = vetrasc.listing(result.bytes, script)
    assert "  line 4      Mat30 = Time # größer\n  line 5       * Speed;\n" in listed
