""".ci/docs.py against small trees and runs whose faults are known: each
slip that the pages' checks must catch, and what they must let pass.

  python3 .ci/test_docs.py"""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docs  # noqa: E402

LINE = "ungerade: 6  gerade:7"


class Tree:
    """A tree of the project's shape in a temporary folder: its top files, a
    source, a docs page that the README links, and the README given."""

    def __init__(self, readme, page="# A page\n"):
        self.folder = tempfile.TemporaryDirectory()
        self.top = self.folder.name
        files = {
            "CMakeLists.txt": "project(parity_count\n  VERSION 1.0.0\n  LANGUAGES CXX)\n",
            "CMakePresets.json": json.dumps({"configurePresets": [
                {"name": "base", "hidden": True}, {"name": "default"}, {"name": "lint"}]}),
            "tests/result_line.txt": LINE + "\n",
            "tests/program_test.cpp": "// a test\n",
            "cmake/toolchains/linux-cross.cmake": "cross_target(arm64 aarch64-linux-gnu)\n"
                                       "cross_target(i386 i686-linux-gnu)\n",
            "src/count.cpp": "int f()\n{\n    return 1; // NOLINT(x)\n}\n",
            "docs/page.md": page,
            "lab/README.md": "# The laboratory\n",
            "README.md": readme + "\n[a page](docs/page.md)\n",
        }
        for path, text in files.items():
            os.makedirs(os.path.join(self.top, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(self.top, path), "w", encoding="utf-8") as out:
                out.write(text)

    def __enter__(self):
        self.saved, docs.TOP = docs.TOP, self.top
        return self

    def __exit__(self, *_):
        docs.TOP = self.saved
        self.folder.cleanup()


def findings(readme, page="# A page\n"):
    with Tree(readme, page):
        return docs.findings_of_pages()


class PagesName(unittest.TestCase):
    def test_what_the_tree_holds_passes(self):
        readme = ("Build with `cmake --preset default` or --preset=lint; the tests are in "
                  "`tests/program_test.cpp`, the code in src/, the package "
                  "parity-count_1.0.0_amd64.deb and parity_count-1.0.0-win32.zip, also for arm64 "
                  "(libgomp1-arm64-cross) and i386.\n\n"
                  "<!-- from: src/count.cpp -->\n```cpp\n    return 1;\n}\n```\n")
        self.assertEqual(findings(readme), [])

    def test_each_slip_is_found(self):
        rows = [
            ("a file that is not there", "see src/gone.cpp", "names src/gone.cpp"),
            ("a test file that is not there", "see tests/gone_test.cpp",
             "names tests/gone_test.cpp"),
            ("a preset after a blank", "cmake --preset nosuch", "the preset nosuch"),
            ("a preset after =", "cmake --preset=nosuch", "the preset nosuch"),
            ("a link to no page", "[x](other/gone.md)", "links other/gone.md"),
            ("a package of another version", "parity-count_1.0.1_amd64.deb",
             "version 1.0.1"),
            ("a zip of another version", "parity_count-0.9-win32.zip", "version 0.9"),
            ("an architecture that the targets' table lacks", "also for s390x",
             "names the architecture s390x, which cmake/toolchains/linux-cross.cmake's table"),
            ("a result line shown with other counts", "```\nungerade: 9  gerade:9\n```",
             "shows the line 'ungerade: 9  gerade:9', where the program prints"),
            ("a result line in a sentence with other counts", "it prints ungerade: 6 gerade:7",
             "shows the line 'ungerade: 6 gerade:7'"),
            ("a quoted block that the source does not hold",
             "<!-- from: src/count.cpp -->\n```cpp\n    return 2;\n```\n",
             "the block is not what src/count.cpp holds"),
        ]
        for name, text, wanted in rows:
            with self.subTest(name):
                found = findings(text)
                self.assertEqual(len(found), 1, found)
                self.assertIn(wanted, found[0])

    def test_every_top_folder_of_the_tree_is_read_as_a_path(self):
        # The tree's own top folders, not the pattern's list: a folder that
        # the pattern lost would let its paths go unchecked.
        folders = sorted({path.split("/")[0] for path in docs.tracked_paths() if "/" in path})
        for folder in folders:
            with self.subTest(folder):
                found = findings(f"see {folder}/gone.txt")
                self.assertEqual(len(found), 1, found)
                self.assertIn(f"names {folder}/gone.txt", found[0])

    def test_the_result_line_shown_as_printed_passes(self):
        self.assertEqual(findings("```\n" + LINE + "\n```\n"), [])

    def test_a_linked_page_is_read_too(self):
        found = findings("nothing wrong here", page="see scripts/gone.sh\n")
        self.assertEqual(len(found), 1, found)
        self.assertIn("docs/page.md:1: names scripts/gone.sh", found[0])


class TrackedPaths(unittest.TestCase):
    def test_paths_that_differ_only_in_case_are_found(self):
        found = docs.findings_of_paths(["cmake/Uninstall.cmake", "cmake/uninstall.cmake",
                                        "src/main.cpp"])
        self.assertEqual(len(found), 1, found)
        self.assertIn("cmake/Uninstall.cmake and cmake/uninstall.cmake differ only in case",
                      found[0])

    def test_paths_apart_pass(self):
        self.assertEqual(docs.findings_of_paths(["a/b", "a/c", "b/b"]), [])


def expectation(comment):
    """What the block before COMMENT must do, as docs.py reads it."""
    with Tree(f"```sh\ntrue\n```\n{comment}\n") as tree:
        return docs.blocks("README.md")[0][3]


class RunsOfBlocks(unittest.TestCase):
    def test_each_run_against_its_comment(self):
        result = "<!-- ci: prints the result line -->"
        rows = [
            # the comment, the output, the exit status, whether it passes
            ("", "anything\n", 0, True),
            ("", "anything\n", 1, False),
            ("<!-- ci: exit 8 -->", "", 8, True),
            ("<!-- ci: exit 8 -->", "", 0, False),
            (result, LINE + "\n", 0, True),
            (result, "ungerade: 6  gerade:8\n", 0, False),
            (result, LINE + " and more\n", 0, False),
            (result, "so: " + LINE + "\n", 0, False),
            (result, LINE + "\r\n", 0, False),
            ("<!-- ci: prints the result line in CR LF -->", LINE + "\r\n", 0, True),
            ("<!-- ci: prints the result line in CR LF -->", LINE + "\n", 0, False),
            ("<!-- ci: passes its tests -->",
             "100% tests passed, 0 tests failed out of 80\n", 0, True),
            ("<!-- ci: passes its tests -->",
             "100% tests passed, 0 tests failed out of 0\n", 0, False),
            ("<!-- ci: passes its tests -->",
             "99% tests passed, 1 tests failed out of 80\n", 0, False),
            ("<!-- ci: prints ^a$; prints ^b$ -->", "a\nb\n", 0, True),
            ("<!-- ci: prints ^a$; prints ^b$ -->", "a\n", 0, False),
            ("<!-- ci: prints ^a$; prints no error -->", "a\n", 0, True),
            ("<!-- ci: prints ^a$; prints no error -->", "a\nan error: here\n", 0, False),
        ]
        for comment, output, status, passes in rows:
            with self.subTest(comment=comment, output=output, status=status):
                found = docs.findings_of_run(expectation(comment), output, status)
                self.assertEqual(found == [], passes, found)

    def test_a_block_that_needs_wine_says_so(self):
        self.assertEqual(expectation("<!-- ci: needs Wine; prints ^a$ -->").get("needs"), "Wine")
        self.assertNotIn("needs", expectation("<!-- ci: prints ^a$ -->"))

    def test_a_comment_that_cannot_be_read_stops_the_reading(self):
        for comment in ("<!-- ci: says hello -->", "<!-- ci: prints ^a$"):
            with self.subTest(comment), self.assertRaises(SystemExit):
                expectation(comment)


if __name__ == "__main__":
    unittest.main()
