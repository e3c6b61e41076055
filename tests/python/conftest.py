"""What the Python package's tests share: the build's pieces, which CTest
names in the environment (tests/python/CMakeLists.txt), and two scripts with
their compiled files."""

import os
import pathlib
import subprocess
import sys
from typing import Dict, List, Optional

import pytest


def setting(name: str) -> str:
    value = os.environ.get(name)
    if not value:
        raise RuntimeError("{} is not set: run these tests with ctest -L python".format(name))
    return value


SPEED_SCRIPT = (
    "UserParams Speed;\n"
    "Input UV;\n"
    "Output TexCoord2;\n"
    "BeginScript\n"
    "Mat30 = Time * Speed;\n"
    "Mat31 = Sin(Time) * 0.5 + 0.5;\n"
    "EndScript\n")

SPEED_FILE = bytes([
    0x01, 0x00,                              # version 1
    0x07, 0x00, 0x00, 0x00,                  # paramBlockSize 7
    0x01,                                    # one parameter
    0x53, 0x70, 0x65, 0x65, 0x64, 0x00,      # "Speed" and its NUL
    0x06, 0x00, 0x00, 0x00,                  # input UV
    0x00, 0x00, 0x00, 0x00,                  # output TexCoord2
    0x03, 0x00, 0x00, 0x00,                  # flags: UsesTime and UsesParams
    0x01, 0x00, 0x00, 0x00,                  # one constant
    0x00, 0x00, 0x00, 0x3F,                  # 0.5
    0x18, 0x00, 0x00, 0x00,                  # 24 code bytes
    0x02, 0x26, 0x20, 0x01,                  # temporary 1 = Time * Speed
    0x07, 0x01, 0x00, 0x1C,                  # Mat30 = temporary 1
    0x05, 0x00, 0x26, 0x01,                  # temporary 1 = Sin(Time)
    0x02, 0x01, 0x28, 0x01,                  # temporary 1 = temporary 1 * constant 0
    0x00, 0x01, 0x28, 0x01,                  # temporary 1 = temporary 1 + constant 0
    0x07, 0x01, 0x00, 0x1D,                  # Mat31 = temporary 1
])


def corpus() -> List[pathlib.Path]:
    return sorted(pathlib.Path(setting("VETRASC_CORPUS")).iterdir())


def environment(preload: bool, **changes: Optional[str]) -> Dict[str, str]:
    """This process's environment with `changes` (None removes a variable),
    keeping the sanitizers' runtime only for a process that loads the
    library: the programs bring their own."""
    env = dict(os.environ)
    if not preload:
        env.pop("LD_PRELOAD", None)
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


def run_python(code: str, **changes: Optional[str]) -> subprocess.CompletedProcess:
    """Runs `code` in a fresh Python, which finds and loads the library anew."""
    return subprocess.run([sys.executable, "-c", code], env=environment(True, **changes),
                          capture_output=True, text=True, timeout=60)


@pytest.fixture(scope="session")
def installed(tmp_path_factory: pytest.TempPathFactory) -> pathlib.Path:
    """A prefix holding what the packages libvetrasc1, libvetrasc-dev and
    python3-vetrasc install."""
    prefix = tmp_path_factory.mktemp("prefix")
    for component in ("libvetrasc1", "libvetrasc-dev", "python3-vetrasc"):
        subprocess.run([setting("VETRASC_CMAKE"), "--install", setting("VETRASC_BUILD_DIR"),
                        "--prefix", str(prefix), "--component", component],
                       env=environment(False), check=True, capture_output=True, timeout=60)
    return prefix
