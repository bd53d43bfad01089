#!/usr/bin/env python3
"""Puts the figures that analyse.py wrote (BLOCKS/NAME.md) into a page, each
between the page's own marks

  <!-- figures: NAME -->
  ...
  <!-- end of figures -->

so that no figure on the page is typed by hand and a full run of the
laboratory rewrites them all with its pictures. Fails when the page marks a
block that the analysis did not write, or when a block that it wrote stands
on none of the pages.

  fill_readme.py BLOCKS PAGE=OUT [PAGE=OUT...]"""

import os
import re
import sys

MARK = re.compile(r"(<!-- figures: ([a-z-]+) -->\n)(.*?)(<!-- end of figures -->)", re.S)


def main(args):
    if len(args) < 2 or any("=" not in arg for arg in args[1:]):
        print("usage: fill_readme.py BLOCKS PAGE=OUT [PAGE=OUT...]", file=sys.stderr)
        sys.exit(2)
    blocks_dir = args[0]
    blocks = {}
    for name in sorted(os.listdir(blocks_dir)):
        with open(os.path.join(blocks_dir, name), encoding="utf-8") as block:
            blocks[name[:-3]] = block.read()
    findings = []
    used = set()
    for pair in args[1:]:
        page, out = pair.split("=", 1)
        with open(page, encoding="utf-8") as source:
            text = source.read()

        def fill(match):
            name = match.group(2)
            if name not in blocks:
                findings.append(f"{page} marks the figures '{name}', which the analysis did not write")
                return match.group(0)
            used.add(name)
            return match.group(1) + blocks[name] + match.group(4)

        filled = MARK.sub(fill, text)
        if "<!-- figures:" in MARK.sub("", text):
            findings.append(f"{page} has a figures mark without its end")
        with open(out, "w", encoding="utf-8") as target:
            target.write(filled)
        print(f"{out}: {len(MARK.findall(text))} blocks of figures")
    for name in sorted(set(blocks) - used):
        findings.append(f"the analysis wrote the figures '{name}', which no page shows")
    for finding in findings:
        print("FAILED: " + finding, file=sys.stderr)
    sys.exit(1 if findings else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
