"""The project's pages as the scripts read them: README.md, then docs/*.md in
the order that the README links them, and lab/README.md.

  python3 .ci/docs.py blocks DIR
      every shell block of the pages but the laboratory's, in order, into
      DIR/NNN.sh, each with DIR/NNN.expect: what it must do, from the comment
      that may follow it, <!-- ci: exit N; prints REGEX; ... --> (exit 0 and
      nothing printed in particular where there is none; "prints the result
      line" for the line that tests/result_line.txt holds, "prints the result
      line in CR LF" for it as Windows writes it, "passes its tests" for
      CTest's summary of a suite that passed whole, "prints no REGEX" for
      what no line may hold, "needs Wine" for a block that runs a Windows
      program, which runs only where Wine runs), DIR/NNN.where, the page
      and line, and DIR/NNN.needs, what it needs, where it needs anything
  python3 .ci/docs.py expect NNN.expect LOG STATUS
      whether a block that exited with STATUS, its output in LOG, did what
      its NNN.expect says; shows the end of LOG where it did not
  python3 .ci/docs.py check
      every file, folder and preset that a page names, inline or in a block,
      exists; every code block that says where it is from stands there; the
      package names carry the project's version; every result line that a
      page shows is the one that tests/result_line.txt holds; no two tracked
      paths differ only in case, which a clone on Windows or macOS could
      not hold apart
Run by .ci/docs_check.sh, .ci/hostile_caller.sh and .ci/debian_root.sh; .ci/test_docs.py tests it."""

import glob
import json
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FENCE = re.compile(r"^( *)```(\w*)\s*$")
SUITE_PASSED = r"^100% tests passed, 0 tests failed out of [1-9][0-9]*$"


def pages(with_lab=True):
    order = ["README.md"]
    with open(os.path.join(TOP, "README.md"), encoding="utf-8") as readme:
        for link in re.findall(r"\]\((docs/[^)#]+\.md)\)", readme.read()):
            # A link to no page is the check's finding, not a page to read.
            if link not in order and os.path.exists(os.path.join(TOP, link)):
                order.append(link)
    return order + (["lab/README.md"] if with_lab else [])


def blocks(page):
    """(language, text, first line, expectation) of each fenced block."""
    with open(os.path.join(TOP, page), encoding="utf-8") as source:
        lines = source.read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if not match:
            i += 1
            continue
        indent, language = len(match.group(1)), match.group(2)
        start = i
        body = []
        i += 1
        while i < len(lines) and not re.match(r"^ *```\s*$", lines[i]):
            body.append(lines[i][indent:])
            i += 1
        i += 1
        expect = {"exit": 0, "prints": [], "never": []}
        following = lines[i].strip() if i < len(lines) else ""
        ci = re.fullmatch(r"<!-- ci: (.*) -->", following)
        if following.startswith("<!-- ci:") and not ci:
            sys.exit(f"{page}:{i + 1}: a ci comment that does not end in -->")
        if ci:
            for clause in ci.group(1).split("; "):
                word, _, rest = clause.partition(" ")
                if word == "exit":
                    expect["exit"] = int(rest)
                elif clause == "prints the result line":
                    expect["prints"].append(f"^{re.escape(result_line())}$")
                elif clause == "prints the result line in CR LF":
                    expect["prints"].append(f"^{re.escape(result_line())}\r$")
                elif clause == "passes its tests":
                    expect["prints"].append(SUITE_PASSED)
                elif clause == "needs Wine":
                    expect["needs"] = "Wine"
                elif clause.startswith("prints no "):
                    expect["never"].append(clause[len("prints no "):])
                elif word == "prints":
                    expect["prints"].append(rest)
                else:
                    sys.exit(f"{page}:{i + 1}: a ci comment says '{clause}', not exit or prints")
        preceding = lines[start - 1].strip() if start > 0 else ""
        origin = re.fullmatch(r"<!-- from: (\S+) -->", preceding)
        found.append((language, "\n".join(body) + "\n", start + 1, expect,
                      origin.group(1) if origin else None))
    return found


def result_line():
    with open(os.path.join(TOP, "tests", "result_line.txt"), encoding="utf-8") as source:
        return source.read().rstrip("\n")


def write_blocks(into):
    os.makedirs(into, exist_ok=True)
    n = 0
    for page in pages(with_lab=False):
        for language, text, line, expect, _ in blocks(page):
            if language != "sh":
                continue
            n += 1
            base = os.path.join(into, f"{n:03d}")
            with open(base + ".sh", "w", encoding="utf-8") as out:
                out.write(text)
            with open(base + ".expect", "w", encoding="utf-8") as out:
                json.dump(expect, out)
            with open(base + ".where", "w", encoding="utf-8") as out:
                out.write(f"{page}:{line}\n")
            if "needs" in expect:
                with open(base + ".needs", "w", encoding="utf-8") as out:
                    out.write(expect["needs"] + "\n")
    print(f"{n} shell blocks of {', '.join(pages(with_lab=False))}")


def findings_of_run(wanted, output, status):
    """How a block's run, its output and exit status, differs from what its
    comment wants."""
    lines = output.split("\n")
    findings = []
    if status != wanted["exit"]:
        findings.append(f"it exited {status}, not {wanted['exit']}")
    for pattern in wanted["prints"]:
        if not any(re.search(pattern, line) for line in lines):
            findings.append(f"it printed no line that matches {pattern}")
    for pattern in wanted.get("never", []):
        for line in lines:
            if re.search(pattern, line):
                findings.append(f"it printed '{line}', which matches {pattern}")
    return findings


def expect(expect_path, log_path, status):
    with open(expect_path, encoding="utf-8") as source:
        wanted = json.load(source)
    with open(log_path, encoding="utf-8", errors="replace", newline="") as source:
        output = source.read()
    lines = output.split("\n")
    findings = findings_of_run(wanted, output, status)
    if findings:
        print("\n".join(lines[-60:]))
        for finding in findings:
            print(f"FAILED: {finding} ({log_path})", file=sys.stderr)
        sys.exit(1)
    # Each line that a pattern wanted, as it stood.
    print(f"exit {status}, as wanted, and the lines wanted:")
    for pattern in wanted["prints"]:
        print(next(line for line in lines if re.search(pattern, line)))


def presets():
    with open(os.path.join(TOP, "CMakePresets.json"), encoding="utf-8") as source:
        data = json.load(source)
    names = set()
    for kind, entries in data.items():
        if kind.endswith("Presets"):
            names |= {entry["name"] for entry in entries if not entry.get("hidden")}
    return names


def project_version():
    with open(os.path.join(TOP, "CMakeLists.txt"), encoding="utf-8") as source:
        return re.search(r"^\s*VERSION (\S+)$", source.read(), re.M).group(1)


# A path of the tree as the pages name it: a top folder of ours, then more.
PATH = re.compile(r"(?<![\w./-])((?:src|tests|cmake|packaging|scripts|docs|lab|\.ci)/[\w./*-]*[\w/*])")
TOP_FILES = re.compile(r"(?<![\w./-])(README\.md|LICENSE|CMakeLists\.txt|CMakePresets\.json)(?![\w.-])")
MADE = ("build/",)
# Debian's names of the architectures that a page may name as a target: each
# one named must be a row of the targets' table, so that none goes unsaid.
ARCHITECTURE = re.compile(r"\b(arm64|armel|armhf|i386|loong64|mips64el|ppc64el|riscv64|s390x)\b")


def cross_targets():
    with open(os.path.join(TOP, "cmake", "toolchains", "linux-cross.cmake"), encoding="utf-8") as source:
        return set(re.findall(r"^cross_target\((\S+)", source.read(), re.M))


# A result line as a page may show it, whatever its counts.
SHOWN_LINE = re.compile(r"ungerade:\s*-?\d+\s+gerade:\s*-?\d+")


def findings_of_paths(paths):
    """The tracked paths that another one differs from only in case."""
    seen = {}
    for path in paths:
        seen.setdefault(path.lower(), []).append(path)
    return [f"{' and '.join(sorted(same))} differ only in case, which a clone on Windows or "
            f"macOS cannot hold apart" for same in seen.values() if len(same) > 1]


def tracked_paths():
    import subprocess
    listing = subprocess.run(["git", "-C", TOP, "ls-files", "-z"], check=True,
                             capture_output=True, text=True).stdout
    return [path for path in listing.split("\0") if path]


def findings_of_pages():
    """What the pages name that the tree lacks, or quote that it does not hold."""
    findings = []
    known = presets()
    line_shown = result_line()
    version = project_version()
    targets = cross_targets()
    for page in pages():
        with open(os.path.join(TOP, page), encoding="utf-8") as source:
            text = source.read()
        folder = os.path.dirname(page)
        for number, line in enumerate(text.split("\n"), 1):
            where = f"{page}:{number}"
            for shown in SHOWN_LINE.findall(line):
                if shown != line_shown:
                    findings.append(f"{where}: shows the line '{shown}', where the program "
                                    f"prints '{line_shown}'")
            for name in re.findall(r"--preset[ =]([a-z][a-z0-9-]*)", line):
                if name not in known:
                    findings.append(f"{where}: names the preset {name}, which CMakePresets.json lacks")
            for architecture in sorted(set(ARCHITECTURE.findall(line)) - targets):
                findings.append(f"{where}: names the architecture {architecture}, which "
                                f"cmake/toolchains/linux-cross.cmake's table of targets lacks")
            for path in PATH.findall(line) + TOP_FILES.findall(line):
                if not glob.glob(os.path.join(TOP, path.rstrip("/"))):
                    findings.append(f"{where}: names {path}, which the tree lacks")
            for link in re.findall(r"\]\(([^)#:]+)(?:#[^)]*)?\)", line):
                if not os.path.exists(os.path.join(TOP, folder, link)):
                    findings.append(f"{where}: links {link}, which the tree lacks")
            for package_version in re.findall(r"parity-count_([\w.~+-]+?)_\w+\.deb", line) + \
                    re.findall(r"parity_count-([\w.~+-]+?)-win32", line):
                if package_version != version:
                    findings.append(f"{where}: names a package of version {package_version}, "
                                    f"not {version}")
        for _, body, line, _, origin in blocks(page):
            if origin is None:
                continue
            with open(os.path.join(TOP, origin), encoding="utf-8") as source:
                lines = [re.sub(r"\s*// NOLINT.*$", "", l).rstrip() for l in source.read().split("\n")]
            quoted = [l.rstrip() for l in body.rstrip("\n").split("\n")]
            if not any(lines[k:k + len(quoted)] == quoted for k in range(len(lines))):
                findings.append(f"{page}:{line}: the block is not what {origin} holds")
    return findings


def check():
    findings = findings_of_pages() + findings_of_paths(tracked_paths())
    for finding in findings:
        print("FAILED: " + finding, file=sys.stderr)
    if findings:
        sys.exit(1)
    print(f"{', '.join(pages())}: every file, folder and preset that they name exists, every "
          f"quoted block stands where it says, every package is of version {project_version()}, "
          f"every result line shown is the program's; no two tracked paths differ only in case")


def main(args):
    if args[:1] == ["blocks"] and len(args) == 2:
        write_blocks(args[1])
    elif args[:1] == ["expect"] and len(args) == 4:
        expect(args[1], args[2], int(args[3]))
    elif args == ["check"]:
        check()
    else:
        print("usage: python3 .ci/docs.py blocks DIR | expect NNN.expect LOG STATUS | check",
              file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv[1:])
