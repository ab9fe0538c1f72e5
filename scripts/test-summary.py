#!/usr/bin/env python3
"""The end of a test run: the tests ctest skipped, each with its reason, the ones that failed, and
one line over all of them,
    N passed, N failed, N skipped (Linux a/b/c, Windows a/b/c, page a/b/c)
each group's numbers passed/failed/skipped, read from the JUnit files ctest wrote
(`ctest --output-junit FILE`).
    scripts/test-summary.py GROUP=FILE[,FILE...]...
A file that is missing is a run that never got to its tests: said so, and the summary fails as it
does for a failed test (exit status 1)."""

import re
import sys
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field

# ctest's JUnit file marks a test that did not run "notrun" both when the test skipped itself and
# when ctest could not start it (no program, a required file missing), which ctest counts as a
# failure; these messages are the skips.
SKIP_MESSAGES = ("SKIP_RETURN_CODE=", "SKIP_REGULAR_EXPRESSION_MATCHED")

# GoogleTest's report of GTEST_SKIP() << "why": "file:line: Skipped", then the reason's lines.
GTEST_SKIP = re.compile(r"^[^\n]*: Skipped\n(.*?)(?=\n\n|\n\[  SKIPPED \]|\Z)", re.M | re.S)
# One case of a GoogleTest program, from its start to its skip.
GTEST_SKIPPED_CASE = re.compile(r"^\[ RUN      \] (\S+)\n(.*?)^\[  SKIPPED \] \1\b", re.M | re.S)


@dataclass
class Group:
    name: str
    passed: int = 0
    failed: list = field(default_factory=list)    # (test, why)
    skipped: list = field(default_factory=list)   # (test, why)
    # Cases a program skipped while the program, one ctest test, passed (the Windows builds run a
    # program's cases in one process): listed, counted with their program.
    inner_skips: list = field(default_factory=list)
    missing: list = field(default_factory=list)   # files that were not there
    files: int = 0


def skip_reason(output):
    match = GTEST_SKIP.search(output)
    if match:
        return " ".join(match.group(1).split()) or "no reason given"
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    return lines[-1] if lines else "no reason given"


def read_junit(path, group):
    try:
        root = ET.parse(path).getroot()
    except FileNotFoundError:
        group.missing.append(f"{path} is missing")
        return
    except ET.ParseError as error:
        group.missing.append(f"{path} cannot be read: {error}")
        return
    for case in root.iter("testcase"):
        name = case.get("name", "?")
        status = case.get("status")
        # A Windows program under Wine ends its lines with "\r\n".
        output = (case.findtext("system-out") or "").replace("\r\n", "\n")
        skipped = case.find("skipped")
        if status == "run":
            group.passed += 1
            for inner in GTEST_SKIPPED_CASE.finditer(output):
                group.inner_skips.append((f"{name}: {inner.group(1)}", skip_reason(inner.group(2))))
        elif status == "disabled":
            group.skipped.append((name, "disabled"))
        elif status == "notrun" and skipped is not None and skipped.get("message", "").startswith(SKIP_MESSAGES):
            group.skipped.append((name, skip_reason(output)))
        elif status == "notrun":
            why = skipped.get("message") if skipped is not None else ""
            group.failed.append((name, f"not run: {why or 'no reason given'}"))
        else:
            group.failed.append((name, ""))


def main(argv):
    if not argv or any("=" not in arg for arg in argv):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    groups = []
    for arg in argv:
        name, files = arg.split("=", 1)
        paths = files.split(",")
        group = Group(name, files=len(paths))
        for path in paths:
            read_junit(path, group)
        groups.append(group)

    def listing(title, rows):
        if rows:
            print(f"\n{title}")
            for row in rows:
                print(f"  {row}")

    listing("Skipped:", [f"{g.name}: {test}: {why}" for g in groups for test, why in g.skipped])
    listing("Skipped inside programs that passed (counted with their program):",
            [f"{g.name}: {test}: {why}" for g in groups for test, why in g.inner_skips])
    listing("Failed:", [f"{g.name}: {test}" + (f" ({why})" if why else "") for g in groups for test, why in g.failed])
    listing("Did not run:", [f"{g.name}: {why}: its tests did not run" for g in groups for why in g.missing])

    parts = []
    for g in groups:
        counted = f"{g.passed}/{len(g.failed)}/{len(g.skipped)}"
        parts.append(f"{g.name} did not run" if len(g.missing) == g.files else
                     f"{g.name} {counted}" + (", partly run" if g.missing else ""))
    passed = sum(g.passed for g in groups)
    failed = sum(len(g.failed) for g in groups)
    skipped = sum(len(g.skipped) for g in groups)
    print(f"\n{passed} passed, {failed} failed, {skipped} skipped ({', '.join(parts)})")
    return 1 if failed or any(g.missing for g in groups) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
