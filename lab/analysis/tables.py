"""Reading the benchmarks' result tables: CSV files of named columns, headed by
comment lines ("# program: ...", "# settings: ...")."""

import csv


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

