"""The module as a package presents it: its version, a docstring on every function, and type
stubs that name what the module has, with the same parameters."""

import ast
import re
import subprocess

import quorvan
from support import BINARY, SOURCE

STUBS = ast.parse((SOURCE / "python" / "quorvan.pyi").read_text(encoding="utf-8"))


def public(names):
    return {name for name in names if not name.startswith("_")}


def stub_names(body):
    """Top-level or class-level names a stub body declares."""
    names = set()
    for node in body:
        if isinstance(node, (ast.ClassDef, ast.FunctionDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
    return names


def stub_class(name):
    return next(node for node in STUBS.body if isinstance(node, ast.ClassDef) and node.name == name)


def stub_parameters(cls, name):
    """The parameter names of the first definition of name in the stub class, without self."""
    function = next(
        node for node in cls.body if isinstance(node, ast.FunctionDef) and node.name == name
    )
    arguments = function.args
    return [a.arg for a in arguments.args[1:] + arguments.kwonlyargs]


def documentation(name, doc):
    """A docstring without the signature line pybind11 puts before a function's own text."""
    return doc.partition("\n\n")[2] if doc.startswith(name + "(") else doc


def module_parameters(function, method=True):
    """The parameter names of a pybind11 function, from the signature line of its docstring;
    without self for a method."""
    signature = function.__doc__.split("\n", 1)[0]
    inside = signature[signature.index("(") + 1 : signature.rindex(")")]
    return re.findall(r"(\w+):", inside)[1 if method else 0 :]


def test_version_is_the_programs():
    printed = subprocess.run([BINARY, "--version"], capture_output=True, text=True, check=True)
    assert printed.stdout == f"quorvan {quorvan.__version__}\n"


def test_every_function_and_property_has_a_docstring():
    undocumented = []
    for cls in (quorvan.Scorer, quorvan.Result):
        names = public(dir(cls)) | {"__repr__"} | ({"__init__"} if cls is quorvan.Scorer else set())
        for name in sorted(names):
            if not documentation(name, getattr(cls, name).__doc__ or "").strip():
                undocumented.append(f"{cls.__name__}.{name}")
    assert undocumented == []
    assert quorvan.__doc__ and quorvan.Scorer.__doc__ and quorvan.Result.__doc__


def test_stubs_name_what_the_module_has():
    assert public(stub_names(STUBS.body)) == public(dir(quorvan))
    for cls in (quorvan.Scorer, quorvan.Result):
        assert public(stub_names(stub_class(cls.__name__).body)) == public(dir(cls)), cls.__name__


def test_stub_parameters_are_the_modules():
    cls = stub_class("Scorer")
    for name in ["__init__", "corpus", "sentence", "sentences", "statistics", "score_statistics",
                 "fit_references", "pairwise", "paired_tests", "paired_bs", "paired_ar",
                 "clusters"]:
        assert stub_parameters(cls, name) == module_parameters(getattr(quorvan.Scorer, name)), name
    tokenize = next(
        node for node in STUBS.body if isinstance(node, ast.FunctionDef) and node.name == "tokenize"
    )
    stubbed = [a.arg for a in tokenize.args.args + tokenize.args.kwonlyargs]
    assert stubbed == module_parameters(quorvan.tokenize, method=False)


def test_stubs_keywords_are_the_options_the_scorer_takes():
    """Every keyword the stubs offer for long options is one the Scorer accepts."""
    options = stub_class("_ScorerOptions")
    for node in options.body:
        if isinstance(node, ast.AnnAssign):
            value = {"bool": True, "str": "", "int": 1, "float": 0.5}[node.annotation.id]
            try:
                quorvan.Scorer(["bleu"], **{node.target.id: value})
            except ValueError:
                pass  # the value is refused, so the keyword itself was taken
