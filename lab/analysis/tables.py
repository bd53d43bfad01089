"""Reading the benchmarks' result tables: CSV files of named columns, headed by
comment lines ("# program: ...", "# settings: ..."), and writing the series
files that the pictures draw."""

import csv
import os


class Table:
    """A result table: its comment lines as a dict, and its rows, each a dict
    from column name to value (a number where the text is one)."""

    def __init__(self, path, needs=()):
        self.path = path
        self.meta = {}
        with open(path, encoding="utf-8", newline="") as data:
            lines = [line for line in data if line.strip()]
        body = []
        for line in lines:
            if line.startswith("#"):
                key, _, value = line[1:].strip().partition(": ")
                self.meta[key] = value
            else:
                body.append(line)
        reader = csv.DictReader(body)
        self.columns = reader.fieldnames or []
        missing = [name for name in needs if name not in self.columns]
        if missing:
            raise ValueError(f"{path}: no column {', '.join(missing)} (it has {self.columns})")
        self.rows = [{key: number(value) for key, value in row.items()} for row in reader]

    @property
    def program(self):
        return self.meta.get("program", "")

    @property
    def settings(self):
        return self.meta.get("settings", "")

    def where(self, **wanted):
        return [row for row in self.rows if all(row[k] == v for k, v in wanted.items())]


def number(text):
    for kind in (int, float):
        try:
            return kind(text)
        except (TypeError, ValueError):
            pass
    return text


def write_series(path, title, columns, rows, panel=None):
    """A file that a picture draws as one series: its title as a comment line
    (the legend's words, and the picture check's), the title of the panel
    that draws it where the picture takes it from here, the column names,
    the rows."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(f"# {title}\n")
        if panel:
            out.write(f"# panel: {panel}\n")
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(columns)
        for row in rows:
            writer.writerow(f"{v:.6g}" if isinstance(v, float) else v for v in row)
