"""Reads X-Tension scripts without running them and says what would go
wrong, one line per finding: "SCRIPT:LINE: text".

    python3 -c SOURCE CALLED SCRIPT...

CALLED is the comma-separated list of the entry points the host's operation
calls.  Only Python's parser is used: nothing of a script runs."""
import ast
import os
import sys

ENTRY_POINTS = ("XT_Init", "XT_Done", "XT_About", "XT_Prepare", "XT_Finalize",
                "XT_ProcessItem", "XT_ProcessItemEx", "XT_ProcessSearchHit")


def one_edit_apart(a, b):
    """Whether one insertion, deletion or substitution turns a into b."""
    if a == b or abs(len(a) - len(b)) > 1:
        return False
    if len(a) > len(b):
        a, b = b, a
    i = 0
    while i < len(a) and a[i] == b[i]:
        i += 1
    if len(a) == len(b):
        return a[i + 1:] == b[i + 1:]
    return a[i:] == b[i + 1:]


def top_level_functions(tree):
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef)):
            yield node.name, node.lineno
        elif isinstance(node, ast.Assign):
            for target in node.targets:
                if isinstance(target, ast.Name):
                    yield target.id, node.lineno
        elif isinstance(node, (ast.Import, ast.ImportFrom)):
            for alias in node.names:
                if alias.name == "*":
                    # Names it brings cannot be known without running it.
                    yield "*", node.lineno
                else:
                    yield alias.asname or alias.name.split(".")[0], node.lineno


def check(path, called, seen, say):
    key = os.path.realpath(path)
    if key in seen:
        say(path, 1, "listed twice (first as %s); it is imported once" % seen[key])
        return
    seen[key] = path
    module = os.path.basename(path)
    if module.endswith(".py"):
        module = module[:-3]
    if not module.isidentifier():
        say(path, 1, "%r cannot be a module name; the X-Tension cannot import it" % module)
    try:
        with open(path, "rb") as file:
            source = file.read()
    except OSError as error:
        say(path, 1, "cannot be read: %s" % error.strerror)
        return
    try:
        tree = ast.parse(source, filename=path)
    except SyntaxError as error:
        say(path, error.lineno or 1, "does not parse: %s" % error.msg)
        return
    except ValueError as error:
        say(path, 1, "does not parse: %s" % error)
        return
    names = list(top_level_functions(tree))
    defined = {name for name, _ in names}
    for name, line in names:
        for entry in ENTRY_POINTS:
            if name not in ENTRY_POINTS and entry not in defined and one_edit_apart(name, entry):
                say(path, line, "%s is one edit away from the entry point %s" % (name, entry))
    if "*" not in defined and not defined.intersection(called):
        say(path, 1, "defines none of the entry points this run calls (%s)" % ", ".join(called))


def main(arguments):
    called = [name for name in arguments[0].split(",") if name]
    seen = {}

    def say(path, line, text):
        print("%s:%d: %s" % (path, line, text))

    for path in arguments[1:]:
        check(path, called, seen, say)


main(sys.argv[1:])
