"""analyse.py and fill_readme.py against data and pages whose figures are
known: each block says the figures of its own study, each in its own column
and sentence, data that cannot be right is refused, and a page is written
whole or not at all.

  python3 -m unittest discover -s lab/analysis -p "test_*.py" """

import copy
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import analyse  # noqa: E402
import fill_readme  # noqa: E402

GOMP = "GCC 12 with libgomp"
OMP = "Clang 14 with libomp"
SPLIT = "section 0 on the main thread; section 1 on the second thread"

# A run's tables: the file, its program, its settings, its columns, its rows.
TABLES = {
    "machine.txt": "date=2026-12-31\ncpus=15\nmodel=AMD EPYC\nkernel=7.3.0\ngcc=12.2.0\nclang=14.0.6\n",
    "handouts-gcc.csv": (GOMP, "nothing set", "run,handout,fork_to_join_us,one_processor",
                         [(r, "second thread took both", 100, 1) for r in range(6)] +
                         [(r, "main thread took both", 200, 1) for r in range(6, 9)] +
                         [(9, SPLIT, 300, 0)]),
    "handouts-clang.csv": (OMP, "nothing set", "run,handout,fork_to_join_us,one_processor",
                           [(r, SPLIT, 50, 1 if r < 2 else 0) for r in range(10)]),
    "timeline-gcc-12/events.csv": (None, None, "event,thread,first,last,us,cpu", [
        ("fork", 0, 2, 0, 0.0, 3), ("enter", 1, 0, 0, 400.0, 3), ("hand_out", 1, 0, 0, 401.0, 3),
        ("hand_out", 1, 1, 1, 402.0, 3), ("hand_out", 1, -1, -1, 403.0, 3), ("leave", 1, 0, 0, 404.0, 3),
        ("enter", 0, 0, 0, 800.0, 3), ("hand_out", 0, -1, -1, 801.0, 3), ("leave", 0, 0, 0, 802.0, 3),
        ("join", 0, 0, 0, 900.0, 3)]),
    "first-fork/samples.csv": (GOMP, "nothing set",
                               "bound,round,setting,team,wall_ns,threads,cpu0,cpu1", [
        (268435456, 0, "nothing set", 1, 100e6, 1, 4, -1), (268435456, 0, "nothing set", 2, 55e6, 2, 4, 5),
        (268435456, 1, "nothing set", 1, 100e6, 1, 4, -1), (268435456, 1, "nothing set", 2, 100e6, 2, 4, 4),
        (268435456, 2, "nothing set", 1, 100e6, 1, 4, -1), (268435456, 2, "nothing set", 2, 60e6, 2, 4, 6),
        (268435456, 3, "nothing set", 1, 100e6, 1, 4, -1), (268435456, 3, "nothing set", 2, 98e6, 2, 7, 7),
        (268435456, 0, "OMP_PROC_BIND=spread", 1, 100e6, 1, 0, -1),
        (268435456, 0, "OMP_PROC_BIND=spread", 2, 56e6, 2, 0, 8),
        (268435456, 1, "OMP_PROC_BIND=spread", 1, 100e6, 1, 0, -1),
        (268435456, 1, "OMP_PROC_BIND=spread", 2, 56e6, 2, 0, 8),
        (268435456, 2, "OMP_PROC_BIND=spread", 1, 100e6, 1, 0, -1),
        (268435456, 2, "OMP_PROC_BIND=spread", 2, 56e6, 2, 0, 8),
        (268435456, 3, "OMP_PROC_BIND=spread", 1, 100e6, 1, 0, -1),
        (268435456, 3, "OMP_PROC_BIND=spread", 2, 56e6, 2, 0, 8)]),
    "first-fork/ceiling.csv": (GOMP, "nothing set", "bound,round,alone_s,pair_s,cpu_a,cpu_b",
                               [(268435456, r, 0.1, 0.105, 1, 2) for r in range(4)]),
}
for runtime, program, factor in (("gcc", GOMP, 4.0), ("clang", OMP, 2.5)):
    TABLES[f"false-sharing-{runtime}/samples.csv"] = (
        program, "OMP_PROC_BIND=spread", "bound,round,layout,ns,threads,cpu0,cpu1",
        [(268435456, r, "apart", 50e6, 2, 0, 8) for r in range(2)] +
        [(268435456, r, "adjacent", 50e6 * factor, 2, 0, 8) for r in range(2)])

def write_data(folder, tables):
    for name, table in tables.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            if isinstance(table, str):
                out.write(table)
                continue
            program, settings, columns, rows = table
            if program is not None:
                out.write(f"# program: {program}\n# settings: {settings}\n")
            out.write(columns + "\n")
            for row in rows:
                out.write(",".join(str(v) for v in row) + "\n")


class Analysis(unittest.TestCase):
    def run_on(self, tables):
        with tempfile.TemporaryDirectory() as folder:
            write_data(f"{folder}/data", tables)
            return analyse.analyse(f"{folder}/data")

    def test_each_block_says_its_own_figures(self):
        blocks = self.run_on(TABLES)
        rows = [
            # the block, and what it must say
            ("lesson", "the second thread ran both sections; both threads began on CPU 3, so that only "
                       "one of them ran at a time. "),
            ("lesson", "The main thread began the region's body 800 µs after the fork, the second "
                       "thread 400 µs after it."),
            ("lesson", "libgomp's second thread took both sections in 6, the main thread both in "
                       "3, and they split them in 1 (0 of them section 0 on the second thread); "
                       "both threads began on one processor in 9"),
            ("lesson", "second in 10 of 10 runs, both threads on one processor in 2"),
            ("lesson", "GCC 12.2.0 with libgomp and Clang 14.0.6 with libomp"),
            ("first-fork-exercise", "with nothing set, two threads ran a median 1.34x as fast as "
                                    "one, and in 2 of 4 runs the second thread began on the main "
                                    "thread's processor; with OMP_PROC_BIND=spread, 1.79x as "
                                    "fast, where two of the machine's processors side by side "
                                    "gave 1.90x"),
            ("first-fork", "| nothing set | two | 79.0 ms (60.0 ms to 98.0 ms) | 2 of 4: 98.0 ms to "
                           "100.0 ms | 2: 55.0 ms to 60.0 ms | 1.34x |"),
            ("false-sharing-exercise", "made the loop 4.00x as slow as with them 128 bytes apart "
                                       "with GCC, and 2.50x with Clang, at the bound 2^28 with "
                                       "OMP_PROC_BIND=spread"),
            ("false-sharing", f"| {GOMP} | side by side in one line | 200.0 ms (200.0 ms to 200.0 "
                              f"ms) | 4.00x (4.00 to 4.00) | 4 of 4 |"),
            ("run", "15 CPUs (AMD EPYC, Linux 7.3.0)"),
        ]
        for name, wanted in rows:
            with self.subTest(block=name, wanted=wanted):
                self.assertIn(wanted, blocks[name])

    def test_data_that_cannot_be_right_is_refused(self):
        def changed(name, change):
            tables = copy.deepcopy(TABLES)
            program, settings, columns, rows = tables[name]
            tables[name] = (program, settings, columns, change(rows))
            return tables

        rows = [
            ("a hand-out that cannot be", changed(
                "handouts-gcc.csv", lambda rows: rows + [(10, "nobody took them", 1, 0)]),
             "nobody took them"),
            ("a first fork on the wrong team", changed(
                "first-fork/samples.csv", lambda rows: [r[:5] + (2,) + r[6:] for r in rows]),
             "ran on 2"),
            ("a false sharing call of one thread", changed(
                "false-sharing-clang/samples.csv", lambda rows: [r[:4] + (1,) + r[5:] for r in rows]),
             "ran on 1 threads"),
        ]
        for name, tables, wanted in rows:
            with self.subTest(name):
                with self.assertRaises(analyse.Refused) as refusal:
                    self.run_on(tables)
                self.assertIn(wanted, str(refusal.exception))

    def test_a_refusal_writes_nothing(self):
        tables = copy.deepcopy(TABLES)
        program, settings, columns, rows = tables["handouts-clang.csv"]
        tables["handouts-clang.csv"] = (program, settings, columns, rows + [(10, "?", 1, 0)])
        with tempfile.TemporaryDirectory() as folder:
            write_data(f"{folder}/data", tables)
            with self.assertRaises(SystemExit):
                analyse.main([f"{folder}/data", f"{folder}/out"])
            self.assertFalse(os.path.exists(f"{folder}/out"))


class Filling(unittest.TestCase):
    PAGE = ("# A page\n\nprose before\n\n<!-- figures: one -->\nold\n<!-- end of figures -->\n\n"
            "prose between\n\n<!-- figures: two -->\nold\n<!-- end of figures -->\n\nprose after\n")

    def fill(self, page, blocks):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "page.md")
        with open(path, "w", encoding="utf-8") as out:
            out.write(page)
        os.makedirs(os.path.join(folder, "blocks"))
        for name, text in blocks.items():
            with open(os.path.join(folder, "blocks", name + ".md"), "w", encoding="utf-8") as out:
                out.write(text)
        status = 0
        try:
            fill_readme.main([os.path.join(folder, "blocks"), f"{path}={path}"])
        except SystemExit as end:
            status = end.code
        with open(path, encoding="utf-8") as result:
            return status, result.read()

    def test_each_block_goes_between_its_marks(self):
        status, text = self.fill(self.PAGE, {"one": "first\n", "two": "second\n"})
        self.assertEqual(status, 0)
        self.assertEqual(text, self.PAGE.replace("old\n", "first\n", 1).replace("old\n", "second\n"))

    def test_a_block_in_a_list_item_takes_its_indentation(self):
        page = "1. An item:\n\n   <!-- figures: one -->\n   <!-- end of figures -->\n"
        status, text = self.fill(page, {"one": "first line\nsecond line\n"})
        self.assertEqual(status, 0)
        self.assertEqual(text, "1. An item:\n\n   <!-- figures: one -->\n   first line\n"
                               "   second line\n   <!-- end of figures -->\n")

    def test_a_page_that_cannot_be_filled_is_left_whole(self):
        rows = [
            ("a mark without its end", self.PAGE.replace("<!-- end of figures -->\n\nprose between",
                                                         "\n\nprose between"),
             {"one": "first\n", "two": "second\n"}),
            ("a mark of no block", self.PAGE, {"one": "first\n"}),
            ("a block of no mark", self.PAGE, {"one": "1\n", "two": "2\n", "three": "3\n"}),
            ("an end without its mark", self.PAGE + "<!-- end of figures -->\n",
             {"one": "first\n", "two": "second\n"}),
        ]
        for name, page, blocks in rows:
            with self.subTest(name):
                status, text = self.fill(page, blocks)
                self.assertEqual(status, 1)
                self.assertEqual(text, page)

    def test_pairs_that_would_write_one_page_over_another_write_nothing(self):
        # Two pages, each with both marks; the rows name them as the
        # laboratory's main command names its two pages.
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        os.makedirs(os.path.join(folder, "blocks"))
        for name in ("one", "two"):
            with open(os.path.join(folder, "blocks", name + ".md"), "w", encoding="utf-8") as out:
                out.write("new\n")
        front, lab = os.path.join(folder, "README.md"), os.path.join(folder, "lab.md")
        for path in (front, lab):
            with open(path, "w", encoding="utf-8") as out:
                out.write(self.PAGE)
        missing = os.path.join(folder, "nosuch", "lab.md")
        rows = [
            ("one OUT for two pages", [f"{front}={front}", f"{lab}={front}"], 2),
            ("a page named twice", [f"{front}={front}", f"{front}={lab}"], 2),
            ("two pages swapped", [f"{front}={lab}", f"{lab}={front}"], 2),
            ("an OUT in a folder that is not there", [f"{front}={front}", f"{lab}={missing}"], 1),
        ]
        for name, pairs, wanted in rows:
            with self.subTest(name):
                status = 0
                try:
                    fill_readme.main([os.path.join(folder, "blocks")] + pairs)
                except SystemExit as end:
                    status = end.code
                self.assertEqual(status, wanted)
                for path in (front, lab):
                    with open(path, encoding="utf-8") as result:
                        self.assertEqual(result.read(), self.PAGE, path)
                self.assertEqual(sorted(os.listdir(folder)), ["README.md", "blocks", "lab.md"])


if __name__ == "__main__":
    unittest.main()
