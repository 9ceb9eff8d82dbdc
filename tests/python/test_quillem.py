"""The Python module against the real quillem-check and library.

Run by ctest with QUILLEM_CHECK (the program), QUILLEM_LIBRARY (the library)
and the module on PYTHONPATH."""

import atexit
import os
import re
import shutil
import subprocess
import tempfile
import threading
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAM = os.environ["QUILLEM_CHECK"]

# Never the user's own personal dictionary: set before the module is used.
_home = tempfile.mkdtemp(prefix="quillem-python-test-")
atexit.register(shutil.rmtree, _home, True)
os.environ["XDG_DATA_HOME"] = os.path.join(_home, "data")
os.environ["HOME"] = _home

import quillem  # noqa: E402

MISSPELT = "བོདད"
SPELT = "བཀྲ"


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def printed(findings, text, name="t"):
    """Findings as quillem-check prints them for a file holding text."""
    out = []
    line, column, at = 1, 1, 0
    for f in findings:
        for i in range(at, f.start):
            c = text[i]
            if c == "\r" or (c == "\n" and (i == 0 or text[i - 1] != "\r")):
                line, column = line + 1, 1
            elif c != "\n":
                column += 1
        at = f.start
        entry = "%s:%d:%d: %s%s" % (name, line, column, f.text, " (context)" if f.kind == "suspect" else "")
        if f.suggestions:
            entry += " ==> " + ", ".join(f.suggestions)
        out.append(entry + "\n")
    return "".join(out)


class ModuleTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quillem-python-case-", dir=_home)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def program(self, arguments, text):
        with open(os.path.join(self.dir, "t"), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        run = subprocess.run([PROGRAM] + arguments + ["t"], cwd=self.dir, capture_output=True)
        self.assertIn(run.returncode, (0, 1), run.stderr)
        return run.stdout.decode("utf-8")

    def test_a_whole_text_gives_what_the_program_prints(self):
        dev = read(os.path.join(SOURCE, "tests", "data", "dev-paragraphs.txt"))
        cases = [
            ("nominal: development text", {}, ["--context", "--suggest"], dev),
            ("nominal: without context", {"context": False}, ["--suggest"], dev),
            ("nominal: strict, no personal", {"strict": True, "personal": False},
             ["--context", "--suggest", "--strict", "--no-personal"], dev),
            ("nominal: sample", {}, ["--context", "--suggest"], read(os.path.join(SOURCE, "samples", "sample.txt"))),
            ("robustness: CR LF and characters beyond the BMP", {}, ["--context", "--suggest"],
             "\U0001F600" + MISSPELT + "\r\n\U0001F600\U0001F600 ཀཀ་" + MISSPELT + "\r" + dev[:3000]),
        ]
        for name, options, arguments, text in cases:
            with self.subTest(name):
                findings = quillem.Checker(**options).check(text)
                self.assertEqual(printed(findings, text), self.program(arguments, text))
                for f in findings:
                    self.assertEqual(text[f.start:f.end], f.text)

    def test_without_suggestions_the_places_and_kinds_of_context(self):
        # quillem-check --context alone prints no corrections.
        dev = read(os.path.join(SOURCE, "tests", "data", "dev-paragraphs.txt"))
        findings = quillem.Checker().check(dev)
        bare = [quillem.Finding(f.start, f.end, f.text, f.kind, []) for f in findings]
        self.assertEqual(printed(bare, dev), self.program(["--context"], dev))
        self.assertEqual({f.kind for f in findings}, {"misspelling", "suspect"})

    def test_misspellings_without_suggestions(self):
        # What a proofreader asks: the same findings, corrections for the
        # suspects alone; suggest() still answers.
        dev = read(os.path.join(SOURCE, "tests", "data", "dev-paragraphs.txt"))
        full = quillem.Checker().check(dev)
        lean = quillem.Checker(suggest_misspellings=False)
        self.assertEqual(lean.check(dev), [quillem.Finding(f.start, f.end, f.text, f.kind,
                                                           f.suggestions if f.kind == "suspect" else [])
                                           for f in full])
        self.assertEqual(lean.suggest(MISSPELT), quillem.Checker().suggest(MISSPELT))

    def test_one_syllable(self):
        checker = quillem.Checker()
        self.assertFalse(checker.accepts(MISSPELT))
        self.assertTrue(checker.accepts(SPELT))
        self.assertEqual(checker.suggest(SPELT), [])
        expected = "t:1:1: %s ==> %s\n" % (MISSPELT, ", ".join(checker.suggest(MISSPELT)))
        self.assertEqual(expected, self.program(["--suggest"], MISSPELT))
        self.assertTrue(checker.accepts("ཧཱུྃ"))
        self.assertFalse(quillem.Checker(strict=True).accepts("ཧཱུྃ"))

    def test_personal_dictionary(self):
        default = os.path.join(os.environ["XDG_DATA_HOME"], "Quillem", "personal.dic")
        path = os.path.join(self.dir, "words.dic")
        with open(path, "w", encoding="utf-8") as f:
            f.write("# names\n%s\n" % MISSPELT)
        named = quillem.Checker(personal=path)
        self.assertTrue(named.accepts(MISSPELT))
        self.assertEqual(named.check(SPELT + "་" + MISSPELT), [])
        self.assertTrue(named.remove_personal(MISSPELT))
        self.assertFalse(named.remove_personal(MISSPELT))
        self.assertEqual(read(path), "# names\n")
        self.assertFalse(named.accepts(MISSPELT))
        self.assertFalse(quillem.Checker(personal=False).accepts(MISSPELT))
        with self.assertRaises(quillem.QuillemError) as refused:
            quillem.Checker(personal=os.path.join(self.dir, "missing.dic"))
        self.assertIn("missing.dic", str(refused.exception))
        with self.assertRaises(quillem.QuillemError):
            quillem.Checker(personal=False).add_personal(MISSPELT)
        # The user's own file, which the window shares.
        own = quillem.Checker()
        try:
            self.assertTrue(own.add_personal(MISSPELT))
            self.assertEqual(read(default), MISSPELT + "\n")
            self.assertEqual(self.program(["--context"], MISSPELT), "")
        finally:
            os.remove(default)

    def test_version_is_the_programs(self):
        version = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True).stdout.split()[-1]
        self.assertEqual(quillem.__version__, version)
        self.assertRegex(quillem.__version__, r"^\d+\.\d+\.\d+")

    def test_many_threads_on_one_checker(self):
        dev = read(os.path.join(SOURCE, "tests", "data", "dev-paragraphs.txt"))
        checker = quillem.Checker()
        expected = checker.check(dev)
        results = []

        def work():
            results.append(checker.check(dev) == expected and checker.suggest(MISSPELT) != [])

        threads = [threading.Thread(target=work) for _ in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(results, [True] * 4)

    def test_errors(self):
        checker = quillem.Checker()
        with self.assertRaises(quillem.QuillemError):
            checker.add_personal("ཀཀ་ཀཀ")
        checker.close()
        checker.close()


if __name__ == "__main__":
    unittest.main()
