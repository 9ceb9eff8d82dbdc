"""The LibreOffice extension in a headless LibreOffice: added by unopkg to a
throwaway profile, its spell checker and proofreader answer for each
paragraph of the development text as quillem-check --context --suggest does
for a file holding that paragraph, and so does a Writer document's
proofreading. Run by run_extension_test.sh."""

import os
import re
import subprocess
import sys
import time
import unittest

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.lang import Locale
from com.sun.star.text.TextMarkupType import PROOFREADING

SCRATCH = os.environ["QUILLEM_SCRATCH"]
PROFILE = "file://" + SCRATCH + "/profile"
PROGRAM = os.environ["QUILLEM_CHECK"]
SOURCE = os.environ["QUILLEM_SOURCE_DIR"]
TIBETAN = Locale("bo", "CN", "")
RUN = re.compile("[\u0F40-\u0FBC]+")
LINE = re.compile(r"^t:1:(\d+): (\S+)( \(context\))?(?: ==> ([^,\n]+))?")


def paragraphs():
    with open(os.path.join(SOURCE, "tests", "data", "dev-paragraphs.txt"), encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def expected(paragraph):
    """What quillem-check --context --suggest prints for a file holding the
    paragraph: (start, text, kind, first correction) in order."""
    path = os.path.join(SCRATCH, "t")
    with open(path, "w", encoding="utf-8") as f:
        f.write(paragraph)
    run = subprocess.run([PROGRAM, "--context", "--suggest", "t"], cwd=SCRATCH, capture_output=True, text=True)
    out = []
    for line in run.stdout.splitlines():
        m = LINE.match(line)
        out.append((int(m.group(1)) - 1, m.group(2), "suspect" if m.group(3) else "misspelling", m.group(4)))
    return out


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


class Extension(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        add = subprocess.run(["unopkg", "add", "-env:UserInstallation=" + PROFILE, os.environ["QUILLEM_OXT"]],
                             capture_output=True, text=True)
        if add.returncode != 0:
            raise RuntimeError("unopkg add failed: " + add.stdout + add.stderr)
        pipe = "quillemtest%d" % os.getpid()
        cls.office = subprocess.Popen(
            ["soffice", "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
             "-env:UserInstallation=" + PROFILE, "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        for _ in range(600):
            try:
                cls.ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if cls.office.poll() is not None:
                    raise RuntimeError("soffice ended with %d" % cls.office.returncode)
                time.sleep(0.1)
        else:
            raise RuntimeError("soffice does not answer")
        cls.smgr = cls.ctx.ServiceManager

    @classmethod
    def tearDownClass(cls):
        try:
            desktop = cls.smgr.createInstanceWithContext("com.sun.star.frame.Desktop", cls.ctx)
            desktop.terminate()
        except Exception:
            pass
        try:
            cls.office.wait(30)
        except subprocess.TimeoutExpired:
            cls.office.kill()
            cls.office.wait()

    def service(self, name):
        service = self.smgr.createInstanceWithContext(name, self.ctx)
        self.assertIsNotNone(service, name)
        return service

    def answers(self, proofreader, spell_checker, paragraph, proofread=None):
        """The findings of both services for a paragraph, as expected() gives
        them; proofread: the proofreader's result, when it came another way."""
        result = proofread or proofreader.doProofreading("doc", paragraph, TIBETAN, 0, len(paragraph), ())
        out = [(e.nErrorStart, paragraph[e.nErrorStart:e.nErrorStart + e.nErrorLength], "suspect",
                e.aSuggestions[0] if e.aSuggestions else None) for e in result.aErrors]
        for m in RUN.finditer(paragraph):
            if not spell_checker.isValid(m.group(), TIBETAN, ()):
                alternatives = spell_checker.spell(m.group(), TIBETAN, ()).getAlternatives()
                out.append((m.start(), m.group(), "misspelling", alternatives[0] if alternatives else None))
        return sorted(out)

    def test_registered_for_tibetan(self):
        lingu = self.service("com.sun.star.linguistic2.LinguServiceManager")
        for language, country in (("bo", "CN"), ("bo", "IN"), ("bo", "")):
            locale = Locale(language, country, "")
            with self.subTest(locale=language + "-" + country):
                self.assertIn("org.quillem.SpellChecker",
                              lingu.getAvailableServices("com.sun.star.linguistic2.SpellChecker", locale))
                self.assertIn("org.quillem.Proofreader",
                              lingu.getAvailableServices("com.sun.star.linguistic2.Proofreader", locale))
                # In use, not only available: what Writing Aids shows ticked.
                self.assertIn("org.quillem.SpellChecker",
                              lingu.getConfiguredServices("com.sun.star.linguistic2.SpellChecker", locale))
                self.assertIn("org.quillem.Proofreader",
                              lingu.getConfiguredServices("com.sun.star.linguistic2.Proofreader", locale))
        # The names Writing Aids lists.
        english, chinese = Locale("en", "US", ""), Locale("zh", "CN", "")
        self.assertEqual(self.service("org.quillem.SpellChecker").getServiceDisplayName(english),
                         "Quillem Tibetan spelling")
        self.assertEqual(self.service("org.quillem.Proofreader").getServiceDisplayName(english),
                         "Quillem Tibetan context check")
        self.assertEqual(self.service("org.quillem.Proofreader").getServiceDisplayName(chinese), "Quillem 藏文上下文检查")

    def test_answers_as_the_program_does(self):
        proofreader = self.service("org.quillem.Proofreader")
        spell_checker = self.service("org.quillem.SpellChecker")
        kinds = set()
        for i, paragraph in enumerate(paragraphs()):
            with self.subTest(paragraph=i + 1):
                want = expected(paragraph)
                self.assertEqual(self.answers(proofreader, spell_checker, paragraph), want)
                kinds.update(k for _, _, k, _ in want)
        self.assertEqual(kinds, {"misspelling", "suspect"})

    def test_proofreader_messages_and_rules(self):
        proofreader = self.service("org.quillem.Proofreader")
        paragraph = next(p for p in paragraphs() if any(k == "suspect" for _, _, k, _ in expected(p)))
        errors = proofreader.doProofreading("doc", paragraph, TIBETAN, 0, len(paragraph), ()).aErrors
        self.assertTrue(errors)
        for e in errors:
            self.assertEqual(e.nErrorType, PROOFREADING)
            self.assertIn(e.aRuleIdentifier, ("quillem.context.slip", "quillem.context.tsheg"))
            # The interface of this profile is English (the only one installed).
            self.assertIn(e.aSuggestions[0], e.aShortComment)
            self.assertRegex(e.aShortComment, "^(Likely a slip for|Two syllables run together)")
        proofreader.ignoreRule(errors[0].aRuleIdentifier, TIBETAN)
        ignored = proofreader.doProofreading("doc", paragraph, TIBETAN, 0, len(paragraph), ()).aErrors
        self.assertNotIn(errors[0].aRuleIdentifier, [e.aRuleIdentifier for e in ignored])
        proofreader.resetIgnoreRules()
        self.assertEqual(len(proofreader.doProofreading("doc", paragraph, TIBETAN, 0, len(paragraph), ()).aErrors),
                         len(errors))
        # Other languages are not Quillem's.
        self.assertEqual(proofreader.doProofreading("doc", paragraph, Locale("en", "US", ""), 0, len(paragraph),
                                                    ()).aErrors, ())

    def test_messages_chinese_unless_english(self):
        sys.path.insert(0, os.path.join(SOURCE, "libreoffice"))
        import quillem_lo
        self.assertEqual(quillem_lo.message("quillem.context.slip", "ཀ", False), "根据上下文，可能是“ཀ”的笔误")
        self.assertEqual(quillem_lo.message("quillem.context.slip", "ཀ", True), "Likely a slip for “ཀ”")
        self.assertIn("ཀ་ཁ", quillem_lo.message("quillem.context.tsheg", "ཀ་ཁ", False))

    def test_encoding_alone_is_no_misspelling(self):
        spell_checker = self.service("org.quillem.SpellChecker")
        # ཀཱི written with the precomposed vowel sign U+0F73, and the same
        # with the decomposed sequence; ཧཱུྃ likewise with U+0F75.
        for word in ("\u0F40\u0F73", "\u0F40\u0F71\u0F72", "\u0F67\u0F75\u0F83", "\u0F67\u0F71\u0F74\u0F83"):
            with self.subTest(word=word):
                self.assertTrue(spell_checker.isValid(word, TIBETAN, ()))
        self.assertFalse(spell_checker.isValid("བོདད", TIBETAN, ()))

    def test_shares_the_windows_personal_dictionary(self):
        # The window's file under this run's XDG_DATA_HOME, which soffice
        # inherits; a change is seen at the next call.
        spell_checker = self.service("org.quillem.SpellChecker")
        folder = os.path.join(os.environ["XDG_DATA_HOME"], "Quillem")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "personal.dic")
        self.assertFalse(spell_checker.isValid("བོདད", TIBETAN, ()))
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write("བོདད\n")
            self.assertTrue(spell_checker.isValid("བོདད", TIBETAN, ()))
        finally:
            os.remove(path)
        self.assertFalse(spell_checker.isValid("བོདད", TIBETAN, ()))

    def test_writer_document_proofreading(self):
        desktop = self.service("com.sun.star.frame.Desktop")
        # A LibreOffice that answers may still be starting: it then makes no
        # document yet.
        for _ in range(100):
            document = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, (prop("Hidden", True),))
            if document is not None:
                break
            time.sleep(0.2)
        self.assertIsNotNone(document, "Writer makes no document")
        try:
            text = document.Text
            chosen = paragraphs()[:12] + paragraphs()[-12:]
            for i, paragraph in enumerate(chosen):
                text.insertString(text.End, paragraph, False)
                if i + 1 < len(chosen):
                    text.insertControlCharacter(text.End, 0, False)  # PARAGRAPH_BREAK
            cursor = text.createTextCursor()
            cursor.gotoStart(False)
            cursor.gotoEnd(True)
            cursor.CharLocale = cursor.CharLocaleAsian = cursor.CharLocaleComplex = TIBETAN
            iterator = self.service("com.sun.star.linguistic2.ProofreadingIterator")
            proofreader = self.service("org.quillem.Proofreader")
            spell_checker = self.service("org.quillem.SpellChecker")
            flat = document.getFlatParagraphIterator(PROOFREADING, True)
            paragraph = flat.getFirstPara()
            seen = []
            while paragraph is not None:
                content = paragraph.getText()
                seen.append(content)
                # The language as Writer tells it for the paragraph's text.
                language = paragraph.getPrimaryLanguageOfText(0, len(content))
                self.assertEqual((language.Language, language.Country), ("bo", "CN"))
                result = iterator.checkSentenceAtPosition(document, paragraph, content, language, 0, len(content), -1)
                with self.subTest(paragraph=len(seen)):
                    self.assertEqual(self.answers(proofreader, spell_checker, content, result), expected(content))
                paragraph = flat.getParaAfter(paragraph)
            self.assertEqual(seen, chosen)
        finally:
            document.close(True)


if __name__ == "__main__":
    unittest.main()
