#!/usr/bin/env python3
"""Puts the figures that analyse.py wrote (BLOCKS/NAME.md) into pages, each
between the page's own marks

  <!-- figures: NAME -->
  ...
  <!-- end of figures -->

so that no figure on a page is typed by hand and a full run of the
laboratory rewrites them all with its pictures. Every page is read and
checked first: a mark without its end, a mark of a block that the analysis
did not write, a block that stands on no page, a page or an OUT named
twice, an OUT that is another pair's PAGE, and no page is written. Then
every page is written whole beside its OUT, and only once all of them are,
each new file put in its place.

  fill_readme.py BLOCKS PAGE=OUT [PAGE=OUT...]"""

import os
import re
import sys

# A block takes the indentation of its marks (a list item's, say).
MARK = re.compile(r"^([ \t]*)(<!-- figures: ([a-z-]+) -->\n)(.*?)^([ \t]*<!-- end of figures -->)",
                  re.S | re.M)


def filled_pages(blocks, pairs):
    """The pages' new texts, and what stops them being written."""
    findings = []
    used = set()
    filled = {}
    for page, out in pairs:
        with open(page, encoding="utf-8") as source:
            text = source.read()

        def fill(match, page=page):
            indent, name = match.group(1), match.group(3)
            if "<!-- figures:" in match.group(4):
                findings.append(f"{page}: the figures '{name}' have no end before the next mark")
                return match.group(0)
            if name not in blocks:
                findings.append(f"{page} marks the figures '{name}', which the analysis did not write")
                return match.group(0)
            used.add(name)
            block = "".join(indent + line if line.strip() else line
                            for line in blocks[name].splitlines(keepends=True))
            return indent + match.group(2) + block + match.group(5)

        new = MARK.sub(fill, text)
        # Every mark must have been one of a pair: none may be left over.
        left = MARK.sub("", text)
        if "<!-- figures:" in left or "<!-- end of figures -->" in left:
            findings.append(f"{page} has a figures mark without its pair")
        filled[out] = new
    for name in sorted(set(blocks) - used):
        findings.append(f"the analysis wrote the figures '{name}', which no page shows")
    return filled, findings


def findings_of_pairs(pairs):
    """What in the PAGE=OUT list would write one page over another."""
    findings = []
    pages = [os.path.realpath(page) for page, _ in pairs]
    outs = [os.path.realpath(out) for _, out in pairs]
    for (page, out), real_page, real_out in zip(pairs, pages, outs):
        if pages.count(real_page) > 1:
            findings.append(f"the page {page} is named twice")
        if outs.count(real_out) > 1:
            findings.append(f"{out} is named twice as what to write")
        if real_out != real_page and real_out in pages:
            findings.append(f"{page}={out} would write over the page {out}, which another pair reads")
    return sorted(set(findings))


def main(args):
    if len(args) < 2 or any("=" not in arg for arg in args[1:]):
        print("usage: fill_readme.py BLOCKS PAGE=OUT [PAGE=OUT...]", file=sys.stderr)
        sys.exit(2)
    pairs = [arg.split("=", 1) for arg in args[1:]]
    findings = findings_of_pairs(pairs)
    if findings:
        for finding in findings:
            print("FAILED: " + finding + "; no page written", file=sys.stderr)
        sys.exit(2)
    blocks = {}
    for name in sorted(os.listdir(args[0])):
        with open(os.path.join(args[0], name), encoding="utf-8") as block:
            blocks[name[:-3]] = block.read()
    filled, findings = filled_pages(blocks, pairs)
    if findings:
        for finding in findings:
            print("FAILED: " + finding + "; no page written", file=sys.stderr)
        sys.exit(1)
    written = []
    try:
        for out, text in filled.items():
            with open(out + ".new", "w", encoding="utf-8") as target:
                target.write(text)
            written.append(out)
    except OSError as error:
        for out in written:
            os.remove(out + ".new")
        print(f"FAILED: {error}; no page written", file=sys.stderr)
        sys.exit(1)
    for out, text in filled.items():
        os.replace(out + ".new", out)
        print(f"{out}: {len(MARK.findall(text))} blocks of figures")


if __name__ == "__main__":
    main(sys.argv[1:])
