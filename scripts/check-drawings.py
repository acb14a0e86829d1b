#!/usr/bin/env python3
"""Checks that the spread drawings in a folder read as a person reads them: no line of text of one
page item is drawn over a line of text of another, and no line shows the markup of a tag
("<KOVAREF ...", "<KOVACOND ...") as its text. Lines in hidden layers or states are not seen and
are left out; so are the drawing's own marks (item numbers, page numbers, "missing link"). A line
drawn exactly over the same text (the same glyphs at the same places: two versions' layers showing
one value) reads as one line and passes.

Two lines may stand over each other only where the drawing's caption says so: the caption names
both texts (each line's text as drawn, quoted or not). A tag's markup may show only where the
caption names the tag (KOVAREF, KOVACOND): the markup is then what the picture is about. The
captions come on standard input, one a line, as "CHAPTER|PATTERN|CAPTION" (the table of
scripts/demo-index.sh): a drawing takes the caption of the first pattern that matches its path
below the folder.

Usage: scripts/check-drawings.py DIR < CAPTIONS
Prints one line per pair of items drawn over each other and per item showing markup that no
caption names, and exits 1 when there is one; exits 0, printing nothing, when every drawing reads;
2 on bad usage.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
# The drawings' text face is monospaced: each glyph advances 0.6 em; it stands 0.75 em above its
# baseline and 0.2 em below.
ADVANCE = 0.6
ASCENT = 0.75
DESCENT = 0.2
# Two lines are drawn over each other when their boxes share more than this part of the lower
# one's height and more than this part of a glyph's width: lines that only touch are apart.
MIN_HEIGHT_SHARE = 0.3
MIN_WIDTH_SHARE = 0.5

NUMBER = re.compile(r"-?[0-9.]+(?:e-?[0-9]+)?")
MARKUP = re.compile(r"</?(KOVA[A-Z]+)")


def multiply(m, n):
    """The matrix m after n (n applied first), both as (a, b, c, d, e, f)."""
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2, a * e2 + c * f2 + e,
            b * e2 + d * f2 + f)


def parse_transform(text):
    """The drawings write each transform as one matrix(...); anything else is taken as none."""
    if not text:
        return (1, 0, 0, 1, 0, 0)
    m = re.fullmatch(r"\s*matrix\(([^)]*)\)\s*", text)
    if not m:
        return (1, 0, 0, 1, 0, 0)
    values = [float(v) for v in NUMBER.findall(m.group(1))]
    return tuple(values) if len(values) == 6 else (1, 0, 0, 1, 0, 0)


def box(matrix, left, top, right, bottom):
    a, b, c, d, e, f = matrix
    xs, ys = [], []
    for x, y in ((left, top), (right, top), (left, bottom), (right, bottom)):
        xs.append(a * x + c * y + e)
        ys.append(b * x + d * y + f)
    return (min(xs), min(ys), max(xs), max(ys))


def lines_of(root):
    """Every shown line of text of a page item: (item id, text, box on the pasteboard, glyph size)."""
    found = []

    def walk(node, matrix, item):
        if node.get("visibility") == "hidden" or node.get("display") == "none":
            return
        matrix = multiply(matrix, parse_transform(node.get("transform")))
        ident = node.get("id", "")
        if ident.startswith("item-"):
            item = ident
        if node.tag == SVG + "text" and node.get("class") == "line" and item:
            text = "".join(node.itertext())
            xs = [float(v) for v in NUMBER.findall(node.get("x", ""))]
            size = float(node.get("font-size", "0") or 0)
            y = float(node.get("y", "0") or 0)
            if text.strip() and xs and size > 0:
                width = size * ADVANCE
                scale = max(abs(matrix[0]), abs(matrix[3])) or 1
                found.append((item, text.strip(), box(matrix, xs[0], y - ASCENT * size, xs[-1] + width,
                                                      y + DESCENT * size), size * scale))
            return
        for child in node:
            walk(child, matrix, item)

    walk(root, (1, 0, 0, 1, 0, 0), "")
    return found


def same(one, other):
    """Whether two lines draw the same glyphs at the same place: they read as one line."""
    (_, text_a, a, size_a), (_, text_b, b, size_b) = one, other
    return text_a == text_b and abs(size_a - size_b) < 0.01 and all(abs(p - q) < 0.01 for p, q in zip(a, b))


def over(one, other):
    (_, _, a, size_a), (_, _, b, size_b) = one, other
    height = min(a[3], b[3]) - max(a[1], b[1])
    width = min(a[2], b[2]) - max(a[0], b[0])
    size = min(size_a, size_b)
    return height > MIN_HEIGHT_SHARE * size * (ASCENT + DESCENT) and width > MIN_WIDTH_SHARE * size * ADVANCE


def overprints(lines):
    """The pairs of lines of two items drawn over each other, one pair per two items."""
    lines = sorted(lines, key=lambda line: line[2][0])
    pairs = {}
    # Lines sorted by their left edge: a line meets only those that start before it ends.
    for i, one in enumerate(lines):
        for other in lines[i + 1:]:
            if other[2][0] >= one[2][2]:
                break
            if other[0] != one[0] and over(one, other) and not same(one, other):
                key = tuple(sorted((one[0], other[0])))
                pairs.setdefault(key, (one, other))
    return list(pairs.values())


def matches(relative, pattern):
    """A file pattern as the shell reads it: "*" and "?" stay within one folder."""
    expression = "".join("[^/]*" if c == "*" else "[^/]" if c == "?" else re.escape(c) for c in pattern)
    return re.fullmatch(expression, relative) is not None


def caption_of(relative, captions):
    for pattern, caption in captions:
        if matches(relative, pattern):
            return caption
    return None


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check-drawings.py DIR < CAPTIONS (a folder of drawings; CHAPTER|PATTERN|CAPTION lines)",
              file=sys.stderr)
        return 2
    folder = argv[1]
    captions = []
    for line in sys.stdin.read().splitlines():
        parts = line.split("|", 2)
        if len(parts) == 3:
            captions.append((parts[1], parts[2]))
    failed = 0
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".svg"):
                continue
            path = os.path.join(top, name)
            relative = os.path.relpath(path, folder)
            try:
                lines = lines_of(ET.parse(path).getroot())
            except ET.ParseError as error:
                print(f"{relative}: not a readable drawing ({error})")
                failed += 1
                continue
            caption = caption_of(relative, captions) or ""
            told = set()
            for item, text, _, _ in lines:
                for tag in MARKUP.findall(text):
                    if tag in caption or (item, tag) in told:
                        continue
                    told.add((item, tag))
                    print(f"{relative}: \"{text}\" ({item}) shows the markup of a {tag} tag, and "
                          f"{'its caption does not name it' if caption else 'it has no caption'}")
                    failed += 1
            for one, other in overprints(lines):
                if one[1] in caption and other[1] in caption:
                    continue
                print(f"{relative}: \"{one[1]}\" ({one[0]}) is drawn over \"{other[1]}\" ({other[0]}), "
                      f"and {'its caption does not name both' if caption else 'it has no caption'}")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
