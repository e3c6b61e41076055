"""The package over the corpus the C interface is tested with: each script
gives what the vetrasc tool prints and writes, and each compiled file
verifies and lists with its statements."""

import os
import pathlib
import subprocess
from typing import List, Optional, Tuple

import pytest

import vetrasc
from conftest import corpus, environment, setting


def run_tool(script: pathlib.Path, folder: pathlib.Path) -> Tuple[List[str], Optional[bytes]]:
    """What vetrasc prints for `script`, line by line, and the file it writes.
    It takes every word that starts with "/" for an option, so names are
    relative to the folder it runs in."""
    output = folder / "out.kvb"
    printed = subprocess.run(
        [setting("VETRASC_TOOL"), "/file", os.path.relpath(script, folder), "/out", "out.kvb"],
        cwd=folder, env=environment(False), capture_output=True, timeout=60)
    assert printed.returncode in (0, 1), printed
    lines = printed.stdout.decode("utf-8", "replace").splitlines()
    return lines, output.read_bytes() if output.exists() else None


@pytest.mark.parametrize("script", corpus(), ids=lambda path: path.name)
def test_as_the_tool(script: pathlib.Path, tmp_path: pathlib.Path) -> None:
    text = script.read_bytes()
    result = vetrasc.compile(text)
    printed, written = run_tool(script, tmp_path)
    if not result.succeeded:
        assert [str(d) for d in result.diagnostics] + [
            "Errors were encountered when compiling. Compile unsuccessful."] == printed
        assert written is None
        return
    assert printed == ["{} successfully compiled.".format(os.path.relpath(script, tmp_path))]
    assert result.diagnostics == ()
    assert result.bytes == written
    assert vetrasc.verify(result.bytes)

    listed = vetrasc.listing(result.bytes, text)
    next_instruction = 0
    for statement in result.statements:
        statement_text = text[statement.offset:statement.offset + statement.length]
        assert statement_text.endswith(b";")
        first_line = statement_text.split(b"\n")[0].rstrip(b"\r")
        assert vetrasc._native.decoded(first_line) in listed
        if statement.instruction_count:
            assert statement.first_instruction == next_instruction
            next_instruction += statement.instruction_count
