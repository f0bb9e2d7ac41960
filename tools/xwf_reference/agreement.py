"""Compares the reference table with the module xwf as it is compiled, and
with the files generated from the table.

The test of the module calls disagreements() inside an interpreter that has
xwf built in, with the names and doc strings read from the module's method
table in order; an empty list means that all agree.
"""
from __future__ import annotations

import ast
import re
from pathlib import Path
from types import ModuleType

from generate import PAGE, STUB
from table import FUNCTIONS, Function


def _against_method_table(methods: list[tuple[str, str | None]], module: ModuleType) -> list[str]:
    problems = []
    table = [(function.name, function.doc) for function in FUNCTIONS]
    if [name for name, _ in methods] != [name for name, _ in table]:
        problems.append(f"names or order differ: module {[name for name, _ in methods]}, "
                        f"table {[name for name, _ in table]}")
    for (name, doc), function in zip(methods, FUNCTIONS):
        if name == function.name and doc != function.doc:
            problems.append(f"{name}: module's doc string {doc!r}, table's {function.doc!r}")
        shown = getattr(getattr(module, name, None), "__doc__", None)
        if name == function.name and shown != function.doc:
            problems.append(f"{name}: __doc__ is {shown!r}, table's {function.doc!r}")
    return problems


def _wrong_count_error(module: ModuleType, function: Function, count: int) -> str | None:
    """Calls the function with `count` arguments, a count that it refuses
    before it converts any, and says what is wrong with the TypeError."""
    try:
        getattr(module, function.name)(*([0] * count))
    except TypeError as error:
        # The interpreter's message begins with the unpacking name: "XWF_Read_Wrapper expected 3 arguments, ..."
        if function.unpacking_name is not None and not str(error).startswith(function.unpacking_name + " "):
            return f"{function.name} with {count} arguments: {error!r} does not name {function.unpacking_name}"
        return None
    return f"{function.name} accepted {count} arguments"


def _argument_counts(module: ModuleType) -> list[str]:
    problems = []
    for function in FUNCTIONS:
        if function.arguments == "ignored":
            continue  # such a function runs with any arguments
        counts = [function.most + 1] + ([function.least - 1] if function.least > 0 else [])
        for count in counts:
            problem = _wrong_count_error(module, function, count)
            if problem:
                problems.append(problem)
    return problems


def _against_stub(root: Path) -> list[str]:
    tree = ast.parse((root / STUB).read_text(encoding="utf-8"))
    defined = [node for node in tree.body if isinstance(node, ast.FunctionDef)]
    problems = []
    if [node.name for node in defined] != [function.name for function in FUNCTIONS]:
        problems.append(f"{STUB}: functions differ from the table: {[node.name for node in defined]}")
    for node, function in zip(defined, FUNCTIONS):
        if node.name != function.name:
            continue
        doc = ast.get_docstring(node, clean=False) or ""
        if doc.split("\n", 1)[0] != function.doc:
            problems.append(f"{STUB}: {node.name}'s docstring begins {doc.splitlines()[:1]!r}")
        if len(node.args.posonlyargs) != function.most or node.args.args or node.args.kwonlyargs:
            problems.append(f"{STUB}: {node.name} does not take {function.most} positional-only arguments")
    return problems


_SECTION = re.compile(r"^### `(\w+)`\n\nDoc string:\n\n```text\n(.*)\n```$", re.MULTILINE)


def _against_page(root: Path) -> list[str]:
    sections = _SECTION.findall((root / PAGE).read_text(encoding="utf-8"))
    problems = []
    if [name for name, _ in sections] != [function.name for function in FUNCTIONS]:
        problems.append(f"{PAGE}: sections differ from the table: {[name for name, _ in sections]}")
    for (name, doc), function in zip(sections, FUNCTIONS):
        if name == function.name and doc != function.doc:
            problems.append(f"{PAGE}: {name}'s doc string reads {doc!r}")
    return problems


def disagreements(methods: list[tuple[str, str | None]], module: ModuleType, root: str) -> list[str]:
    return (_against_method_table(methods, module) + _argument_counts(module) + _against_stub(Path(root)) +
            _against_page(Path(root)))
