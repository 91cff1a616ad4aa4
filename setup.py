"""Builds the module quorvan for pip with the same CMake build as the program, so that the
module and the program compute every score with the same code and flags."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def version():
    """The version of CMakeLists.txt's project(), the one the program prints."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(quorvan VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures and builds the quorvan_python target, then copies the module and its stubs."""

    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
            "-DQUORVAN_TESTS=OFF", "-DQUORVAN_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}",
        ]
        try:
            import pybind11  # python3-pybind11: its CMake files, for the interpreter at hand
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # pybind11-dev's CMake files, found by CMake itself
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "quorvan_python",
                        "-j", str(os.cpu_count() or 1)], check=True)
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(build / "python" / target.name, target)
        shutil.copyfile(ROOT / "python" / "quorvan.pyi", target.parent / "quorvan.pyi")


# Beside CMake's usual build folder, not mixed into it or into the sources.
BUILD_BASE = "build/pip"
os.makedirs(ROOT / BUILD_BASE, exist_ok=True)

setup(
    version=version(),
    ext_modules=[Extension("quorvan", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    packages=[],
    py_modules=[],
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}},
)
