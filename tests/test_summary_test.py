#!/usr/bin/env python3
"""scripts/test-summary.py against JUnit files of the shapes ctest writes: a pass, a GoogleTest
skip with its reason, a test ctest could not start (a failure, though ctest's file calls it
"notrun"), a failure, a case skipped inside a Windows program that passed, and a run that left no
file. Each case: the summary's last line and its exit status.
    test_summary_test.py PATH/TO/test-summary.py"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/test-summary.py"


def case(name, status, out="", skipped_message=None):
    skipped = f'<skipped message="{skipped_message}"/>' if skipped_message is not None else ""
    return (f'<testcase name="{name}" status="{status}">{skipped}'
            f"<system-out>{out}</system-out></testcase>")


def junit(*cases):
    return '<?xml version="1.0"?><testsuite>' + "".join(cases) + "</testsuite>"


GTEST_SKIP_OUTPUT = ("[ RUN      ] A.B\n/src/a.cpp:12: Skipped\nno device can be made here\n\n"
                     "[  SKIPPED ] A.B (0 ms)\n")
WINE_OUTPUT = GTEST_SKIP_OUTPUT.replace("\n", "\r\n") + "[  PASSED  ] 0 tests.\r\n"

CASES = [
    # (what, {group: junit text or None for a missing file}, last line, status, lines above it)
    ("all pass", {"Linux": junit(case("a", "run"), case("b", "run"))},
     "2 passed, 0 failed, 0 skipped (Linux 2/0/0)", 0, []),
    ("a skip with its reason",
     {"Linux": junit(case("a", "run"), case("A.B", "notrun", GTEST_SKIP_OUTPUT, "SKIP_REGULAR_EXPRESSION_MATCHED"))},
     "1 passed, 0 failed, 1 skipped (Linux 1/0/1)", 0, ["  Linux: A.B: no device can be made here"]),
    ("not started is a failure",
     {"Linux": junit(case("a", "run"), case("gone", "notrun", "", "Unable to find executable"))},
     "1 passed, 1 failed, 0 skipped (Linux 1/1/0)", 1, ["  Linux: gone (not run: Unable to find executable)"]),
    ("a failure", {"Linux": junit(case("a", "fail")), "page": junit(case("p", "run"))},
     "1 passed, 1 failed, 0 skipped (Linux 0/1/0, page 1/0/0)", 1, ["  Linux: a"]),
    ("a skip inside a Windows program that passed", {"Windows": junit(case("Prog", "run", WINE_OUTPUT))},
     "1 passed, 0 failed, 0 skipped (Windows 1/0/0)", 0, ["  Windows: Prog: A.B: no device can be made here"]),
    ("a run that left no file", {"Linux": junit(case("a", "run")), "Windows": None},
     "1 passed, 0 failed, 0 skipped (Linux 1/0/0, Windows did not run)", 1, []),
]


class Summary(unittest.TestCase):
    def test_cases(self):
        for what, groups, last, status, shown in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                args = []
                for group, text in groups.items():
                    path = os.path.join(folder, f"{group}.xml")
                    if text is not None:
                        with open(path, "w") as f:
                            f.write(text)
                    args.append(f"{group}={path}")
                run = subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)
                lines = run.stdout.rstrip("\n").splitlines()
                self.assertEqual(lines[-1], last, run.stdout)
                self.assertEqual(run.returncode, status, run.stdout)
                for line in shown:
                    self.assertIn(line, lines, run.stdout)


if __name__ == "__main__":
    unittest.main()
