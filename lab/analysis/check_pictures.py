#!/usr/bin/env python3
"""Checks a timeline that gnuplot drew against the data that it was drawn
from, so that a picture cannot lie quietly: each panel's title must give the
bound that its data holds, and its lanes the threads that its events name.

  check_pictures.py timeline SVG SPANS EVENTS [SPANS EVENTS]...
      the panels of a timeline, from the top, each with its spans and events
Prints what it checked; fails with a FAILED line for each finding."""

import re
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"


def fail(findings):
    for finding in findings:
        print("FAILED: " + finding, file=sys.stderr)
    sys.exit(1)


def texts(svg):
    """Every text that the picture shows, its pieces joined, with where it is:
    gnuplot puts each text in a group translated to its place."""
    placed = []

    def walk(element, x, y):
        transform = element.get("transform", "")
        match = re.match(r"translate\(([-\d.]+),([-\d.]+)\)", transform)
        if match:
            x, y = float(match.group(1)), float(match.group(2))
        if element.tag == SVG + "text":
            placed.append(("".join(element.itertext()), x, y))
            return
        for child in element:
            walk(child, x, y)

    walk(ElementTree.parse(svg).getroot(), 0.0, 0.0)
    return placed


def rows(path, kind):
    with open(path, encoding="utf-8") as data:
        return [line.rstrip("\n").split(",", 4) for line in data if line.startswith(kind + ",")]


def check_timeline(svg, panels):
    findings = []
    shown = texts(svg)
    # The panels' titles and lane labels, from the top of the picture down.
    titles = sorted((y, text) for text, _, y in shown if text.startswith("the bound"))
    lane_labels = sorted((y, text) for text, _, y in shown if " thread on CPU " in text)
    if len(titles) != len(panels) or len(lane_labels) != 2 * len(panels):
        fail([f"{svg}: {len(titles)} panel titles and {len(lane_labels)} lane labels "
              f"for {len(panels)} panels"])
    for p, (spans, events) in enumerate(panels):
        bound = int(rows(spans, "bound")[0][2])
        caption = rows(spans, "caption")[0][4]
        # The caption gives the bound as a number, or as 2^{k} = the number.
        given = re.match(r"the bound (?:2\^\{(\d+)\} = )?(\d+)", caption)
        if not given or int(given.group(2)) != bound or \
                (given.group(1) and 2 ** int(given.group(1)) != bound):
            findings.append(f"{spans}: the caption '{caption}' does not give the bound {bound}")
        # gnuplot raises the exponent into a piece of its own, which joins the base.
        title = titles[p][1]
        if title != caption.replace("^{", "").replace("}", ""):
            findings.append(f"{svg}: panel {p + 1} is titled '{title}', its data '{caption}'")
        forking = {row[1] for row in rows(events, "fork")}
        if forking != {"0"}:
            findings.append(f"{events}: the fork is on thread {forking}, not 0")
        lanes = {int(row[1]): row[4] for row in rows(spans, "lane")}
        if not lanes.get(0, "").startswith("main thread"):
            findings.append(f"{spans}: lane 0, the forking thread's, is '{lanes.get(0)}'")
        # Lane 0 is drawn lower than lane 1, that is further down the page.
        top, bottom = lane_labels[2 * p][1], lane_labels[2 * p + 1][1]
        if (bottom, top) != (lanes.get(0), lanes.get(1)):
            findings.append(f"{svg}: panel {p + 1} labels its lanes '{bottom}' (lower) and "
                            f"'{top}' (upper), its data '{lanes.get(0)}' and '{lanes.get(1)}'")
    if findings:
        fail(findings)
    print(f"{svg}: {len(panels)} panels titled with their bounds, lanes labelled by their threads")


def main(args):
    if len(args) < 4 or args[0] != "timeline" or len(args[2:]) % 2:
        fail(["usage: check_pictures.py timeline SVG SPANS EVENTS [SPANS EVENTS]..."])
    check_timeline(args[1], list(zip(args[2::2], args[3::2])))


if __name__ == "__main__":
    main(sys.argv[1:])
