#!/usr/bin/env python3
"""Checks that no source file compiled in unity batches has a `using namespace` at file scope.

The files of a unity batch share one translation unit: a file's file-scope using-directive makes
that namespace's names visible unqualified in every later file of its batch, where a helper of
the same name and other parameters silently overloads the later file's own. A using-directive
inside a function or inside a namespace block stays where it is written.

Usage: check-unity-scope.py [source root] [folder or file ...]
Without folders it checks what the build compiles in unity batches: the libraries (generic/,
indesign/, host/), the sample server (tools/sample-server/), the demo drivers (tools/kova-demo/,
tools/kova-ui-demo/), the test programs (tests/) and the benchmarks (bench/), headers included: a header's file-scope directive reaches every file that
includes it. Prints each offender as "file:line: ..." and exits non-zero if there is one.
"""
import os
import re
import sys

DEFAULT_FOLDERS = ["generic", "indesign", "host", "tools/sample-server", "tools/kova-demo", "tools/kova-ui-demo",
                   "tests", "bench"]
SUFFIXES = (".cpp", ".cc", ".h", ".hpp", ".inc")

IDENT = re.compile(r"[A-Za-z0-9_]")
RAW_PREFIX = re.compile(r"(?:^|[^A-Za-z0-9_])(?:u8|u|U|L)?R$")
USING = re.compile(r"\busing\s+namespace\s+([A-Za-z0-9_:]+)")
PLAIN = re.compile(r"[^\n\"'/]*")
# Blocks whose inside is still file scope for a unity batch: a linkage block (extern "C" { ... })
# and an unnamed namespace, which is one and the same for all the files of a batch, so that a
# directive inside it reaches the later files as a file-scope one does.
FILE_SCOPE_BLOCK = re.compile(r'(?:\bextern\s*"[^"]*"|(?:^|[^A-Za-z0-9_])namespace)\s*$')


def code_only(text):
    """The text with comments, the contents of string and character literals and preprocessor
    lines blanked out (newlines kept, so that offsets still give the line)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A preprocessor directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        line_start = False
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' and RAW_PREFIX.search(text, max(0, i - 3), i):
            open_paren = text.find("(", i)
            delim = text[i + 1:open_paren]
            close = text.find(")" + delim + '"', open_paren)
            end = n if close < 0 else close + len(delim) + 2
            out.append('"' + re.sub(r"[^\n]", " ", text[i + 1:end - 1]) + '"')
            i = end
        elif c == "'" and i > 0 and IDENT.match(text[i - 1]) and number_before(text, i):
            # A digit separator (1'000'000).
            out.append(" ")
            i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(c + re.sub(r"[^\n]", " ", text[i + 1:end - 1]) + c)
            i = end
        else:
            # Plain code up to the next character that may start something else.
            m = PLAIN.match(text, i)
            end = max(m.end(), i + 1)
            out.append(text[i:end])
            line_start = text[end - 1] == "\n"
            i = end
    return "".join(out)


def number_before(text, i):
    j = i
    while j > 0 and (IDENT.match(text[j - 1]) or text[j - 1] == "'"):
        j -= 1
    return text[j].isdigit()


def offenders(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = code_only(f.read())
    found = []
    # Each open brace: whether its inside is still file scope.
    stack = []
    pos = 0
    for m in re.finditer(r"[{}]|\busing\s+namespace\b", code):
        if m.group() == "{":
            stack.append(bool(FILE_SCOPE_BLOCK.search(code, pos, m.start())))
        elif m.group() == "}":
            if stack:
                stack.pop()
        elif all(stack):
            line = code.count("\n", 0, m.start()) + 1
            name = USING.match(code, m.start())
            found.append((line, name.group(1) if name else "?"))
        pos = m.end()
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    os.chdir(root)
    folders = argv[2:] or DEFAULT_FOLDERS
    files = []
    for folder in folders:
        if os.path.isfile(folder):
            files.append(folder)
            continue
        for d, dirs, names in os.walk(folder):
            dirs.sort()
            files.extend(os.path.join(d, name) for name in sorted(names) if name.endswith(SUFFIXES))
    bad = 0
    for path in files:
        for line, name in offenders(path):
            print(f"unity: {path}:{line}: `using namespace {name};` at file scope (or in the unnamed "
                  f"namespace): the files of a unity batch share one scope, so call the names "
                  f"qualified or put the directive inside the function or the named namespace "
                  f"block that needs it")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
