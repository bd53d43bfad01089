#!/usr/bin/env python3
"""Checks a picture that gnuplot drew against the data that it was drawn from,
so that a picture cannot lie quietly: every series' title comes from its data,
so each data file must show once in the legend and no panel may show a series
twice; a timeline's panel title must give the bound that its data holds, and
its lanes the threads that its events name; a caption must say what the run's
own record says.

  check_pictures.py series SVG DATA... [--also TITLE...] [--caption TEXT]
      each DATA file (analyse.py's series: a "# TITLE" line, the column names,
      the rows) is one series that SVG draws; TITLEs are the titles of what
      the script draws that is not data (a reference line); TEXT must stand in
      the picture's title. A series drawn with points must put them where its
      data's rows lie: in each panel one mapping from a column of the data
      (linear or logarithmic) to the page holds for every such series, so
      that a legend cannot title one series' points with another's data
  check_pictures.py timeline SVG SPANS EVENTS [SPANS EVENTS]...
      the panels of a timeline, from the top, each with its spans and events
Prints what it checked; fails with a FAILED line for each finding."""

import itertools
import math
import re
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"


def fail(findings):
    for finding in findings:
        print("FAILED: " + finding, file=sys.stderr)
    sys.exit(1)


def titles_by_panel(svg):
    """The series' titles of each panel: gnuplot names a series' group
    gnuplot_plot_N and, in a multiplot, a letter for its panel after N. Where
    a key is opaque it draws a panel's groups again, under the same names."""
    series = {}
    for group in ElementTree.parse(svg).iter(SVG + "g"):
        match = re.fullmatch(r"gnuplot_plot_\d+([a-z]*)", group.get("id", ""))
        title = group.find(SVG + "title")
        # An untitled series' group is titled with its own name.
        if match and title is not None and title.text and title.text != group.get("id"):
            series[group.get("id")] = (match.group(1), title.text)
    panels = {}
    for panel, title in series.values():
        panels.setdefault(panel, []).append(title)
    return panels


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


def points_by_series(svg):
    """The heights on the page of each titled series' points, by panel and
    title, in the order drawn; the last point of a series shown in a key is
    the key's sample, drawn after the series."""
    points = {}
    for group in ElementTree.parse(svg).iter(SVG + "g"):
        match = re.fullmatch(r"gnuplot_plot_\d+([a-z]*)", group.get("id", ""))
        title = group.find(SVG + "title")
        if not match or title is None or title.text == group.get("id"):
            continue
        # gnuplot 6 lays a point over a mask of its own shape, in the same
        # place: one point, two marks.
        heights = []
        last = None
        for use in group.iter(SVG + "use"):
            place = re.match(r"translate\(([-\d.]+),([-\d.]+)\)", use.get("transform", ""))
            if place and place.groups() != last:
                heights.append(float(place.group(2)))
            last = place.groups() if place else None
        if heights:
            points[(match.group(1), title.text)] = heights
    return points


def columns(path):
    """The data rows of a series' file (after its comment lines and its column
    names), column by column: None where a column is not a positive number in
    every row."""
    with open(path, encoding="utf-8") as data:
        lines = [line for line in data.readlines() if line.strip() and not line.startswith("#")]
    table = [line.strip().split(",") for line in lines[1:]]
    width = min((len(row) for row in table), default=0)
    result = []
    for c in range(width):
        try:
            values = [float(row[c]) for row in table]
        except ValueError:
            values = None
        result.append(values if values and min(values) > 0 else None)
    return len(table), result


def worst_fit(pairs):
    """The largest distance, in page units, of (value, height) pairs from the
    least-squares line through them."""
    n = len(pairs)
    mean_v = sum(v for v, _ in pairs) / n
    mean_h = sum(h for _, h in pairs) / n
    spread = sum((v - mean_v) ** 2 for v, _ in pairs)
    slope = sum((v - mean_v) * (h - mean_h) for v, h in pairs) / spread if spread else 0.0
    return max(abs(h - mean_h - slope * (v - mean_v)) for v, h in pairs)


def check_points(svg, data_files):
    """Each panel's points against the data that their legend names. Files
    of one title (one build's rows of several kinds) are each tried."""
    findings = []
    by_title = {}
    for path in data_files:
        by_title.setdefault(first_lines(path)[0], []).append((path, *columns(path)))
    panels = {}
    for (panel, title), heights in points_by_series(svg).items():
        candidates = []
        for path, count, cols in by_title.get(title, []):
            drawn = heights[:-1] if len(heights) == count + 1 else heights
            if len(drawn) == count:
                candidates.append((drawn, cols))
        if title in by_title and not candidates:
            findings.append(f"{svg}: '{title}' draws {len(heights)} points, as many rows as "
                            f"none of its data files holds")
        elif candidates:
            panels.setdefault(panel, []).append((title, candidates))
    for panel, series in panels.items():
        best = math.inf
        for choice in itertools.product(*(candidates for _, candidates in series)):
            for c in range(min(len(cols) for _, cols in choice)):
                if any(cols[c] is None for _, cols in choice):
                    continue
                for f in (lambda v: v, math.log):
                    best = min(best, worst_fit([(f(v), h) for heights, cols in choice
                                                for v, h in zip(cols[c], heights)]))
        # gnuplot writes a point's place to a hundredth of a unit.
        if best > 0.5:
            findings.append(f"{svg}: panel {panel or 1}: no column of the data puts the points "
                            f"of {sorted(t for t, _ in series)} where they are drawn, one "
                            f"mapping for all; a legend may name another series' data")
    return findings


def check_series(svg, data_titles, also, data_files=()):
    panels = titles_by_panel(svg)
    findings = check_points(svg, data_files)
    for panel, titles in panels.items():
        repeated = sorted({t for t in titles if titles.count(t) > 1})
        if repeated:
            findings.append(f"{svg}: panel {panel or 1} draws {repeated} more than once")
    drawn = {t for titles in panels.values() for t in titles}
    # gnuplot titles a series' group even where its panel shows no key.
    shown = {text for text, _, _ in texts(svg)}
    if drawn - shown:
        findings.append(f"{svg}: draws {sorted(drawn - shown)}, which no legend shows")
    wanted = set(data_titles) | set(also)
    if drawn != wanted:
        if wanted - drawn:
            findings.append(f"{svg}: the data's {sorted(wanted - drawn)} not drawn")
        if drawn - wanted:
            findings.append(f"{svg}: draws {sorted(drawn - wanted)}, which no data holds")
    if findings:
        fail(findings)
    print(f"{svg}: {len(drawn)} series titled from their data, none twice in a panel, "
          f"each one's points where its data puts them")


def first_lines(path):
    """A series file's title: its first line, "# TITLE"."""
    with open(path, encoding="utf-8") as data:
        first = data.readline().strip()
    if not first.startswith("# "):
        fail([f"{path}: no title line"])
    return [first[2:]]


def check_caption(svg, caption):
    """The run's own words for how it ran must stand in the picture's title."""
    shown = " ".join(text for text, _, _ in texts(svg))
    if caption not in shown:
        fail([f"{svg}: its caption does not say '{caption}', which the run's record says"])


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
    if len(args) < 3:
        fail(["usage: check_pictures.py series|timeline SVG ..."])
    how, svg, rest = args[0], args[1], args[2:]
    caption = None
    if "--caption" in rest:
        at = rest.index("--caption")
        caption, rest = rest[at + 1], rest[:at] + rest[at + 2:]
    also = rest[rest.index("--also") + 1:] if "--also" in rest else []
    data = rest[:rest.index("--also")] if "--also" in rest else rest
    if caption is not None:
        check_caption(svg, caption)
    if how == "series":
        check_series(svg, [t for path in data for t in first_lines(path)], also, data)
    elif how == "timeline" and len(data) % 2 == 0:
        check_timeline(svg, list(zip(data[0::2], data[1::2])))
    else:
        fail([f"usage: check_pictures.py series|timeline SVG ... (not '{how}')"])


if __name__ == "__main__":
    main(sys.argv[1:])
