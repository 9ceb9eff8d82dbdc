# Quillem in LibreOffice: a spell checker and a proofreader for Tibetan, as
# Python UNO components over the quillem module (and so libquillem), both
# carried in this extension.
import os
import sys
import threading
import unicodedata

import uno
import unohelper
from com.sun.star.lang import Locale, XInitialization, XServiceDisplayName, XServiceInfo
from com.sun.star.linguistic2 import (ProofreadingResult, SingleProofreadingError, XProofreader,
                                      XSpellAlternatives, XSpellChecker, XSupportedLocales)
from com.sun.star.text.TextMarkupType import PROOFREADING

_HERE = os.path.dirname(os.path.abspath(__file__)) if "__file__" in globals() else None

SPELL_CHECKER = "org.quillem.SpellChecker"
PROOFREADER = "org.quillem.Proofreader"
# Rule ids of the proofreader's findings: a slip for another syllable, and
# two syllables run together without their tsheg.
RULE_SLIP = "quillem.context.slip"
RULE_TSHEG = "quillem.context.tsheg"
_TSHEG = "\u0F0B"
_LOCALES = (("bo", "CN"), ("bo", "IN"), ("bo", ""))

_lock = threading.Lock()
_checkers = {}
# The paragraphs that the proofreader read last, by the misspelt words in
# them: the spell checker, asked for one word without its neighbours, gives
# the corrections weighed in the word's place when it can (its first place
# in the last paragraph that holds it). Suggestions cost most of a check in
# noisy text, so the proofreader leaves them out and the spell checker
# works them out when asked (the context menu, the spelling dialog).
_read_paragraphs = {}
_READ_KEPT = 4096


def _quillem():
    """The module carried beside this file, with its libraries."""
    if _HERE and _HERE not in sys.path:
        sys.path.insert(0, _HERE)
    import quillem
    return quillem


def _checker(proofreading):
    # One of each for the process: a checker is made once and every call
    # of it may run at once from LibreOffice's threads.
    with _lock:
        if proofreading not in _checkers:
            _checkers[proofreading] = _quillem().Checker(context=True, suggest_misspellings=not proofreading)
        return _checkers[proofreading]


def _in_place(word):
    """The corrections for word in the last paragraph read that holds it,
    or None."""
    with _lock:
        paragraph = _read_paragraphs.get(word)
    if paragraph is None:
        return None
    for f in _checker(False).check(paragraph):
        if f.kind == "misspelling" and f.text == word:
            return f.suggestions
    return None


def _ours(locale):
    return (locale.Language, locale.Country) in _LOCALES


def _locales():
    return tuple(Locale(language, country, "") for language, country in _LOCALES)


def _same_encoding_forms(word):
    """The spellings that differ from word only in their encoding: its
    canonical and compatibility forms (a precomposed vowel sign or letter
    against the decomposed sequence)."""
    forms = []
    for form in ("NFC", "NFD", "NFKC", "NFKD"):
        other = unicodedata.normalize(form, word)
        if other != word and other not in forms:
            forms.append(other)
    return forms


def _accepted(checker, word):
    return checker.accepts(word) or any(checker.accepts(f) for f in _same_encoding_forms(word))


def _utf16_places(text):
    """Per str index, the place in UTF-16 units (LibreOffice's positions)."""
    if all(ord(c) < 0x10000 for c in text):
        return None
    places, at = [], 0
    for c in text:
        places.append(at)
        at += 2 if ord(c) >= 0x10000 else 1
    places.append(at)
    return places


def _interface_english(ctx):
    """Whether the interface is English; Chinese otherwise, as the window."""
    try:
        provider = ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.configuration.ConfigurationProvider", ctx)
        node = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
        node.Name, node.Value = "nodepath", "/org.openoffice.Setup/L10N"
        access = provider.createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", (node,))
        return (access.getByName("ooLocale") or "").lower().startswith("en")
    except Exception:
        return False


def display_name(proofreader, locale):
    """The name Writing Aids lists: English for an English interface,
    Chinese otherwise."""
    if locale.Language == "en":
        return "Quillem Tibetan context check" if proofreader else "Quillem Tibetan spelling"
    return "Quillem 藏文上下文检查" if proofreader else "Quillem 藏文拼写检查"


def message(rule, correction, english):
    """The short comment of a finding."""
    if rule == RULE_TSHEG:
        return ("Two syllables run together? Perhaps “%s”" % correction if english
                else "疑似两个音节之间缺少音节点：可能是“%s”" % correction)
    return ("Likely a slip for “%s”" % correction if english
            else "根据上下文，可能是“%s”的笔误" % correction)


class _Alternatives(unohelper.Base, XSpellAlternatives):
    def __init__(self, word, locale, alternatives):
        self._word, self._locale, self._alternatives = word, locale, tuple(alternatives)

    def getWord(self):
        return self._word

    def getLocale(self):
        return self._locale

    def getFailureType(self):
        return 4  # SpellFailure.SPELLING_ERROR

    def getAlternativesCount(self):
        return len(self._alternatives)

    def getAlternatives(self):
        return self._alternatives


class SpellChecker(unohelper.Base, XSpellChecker, XServiceInfo, XServiceDisplayName, XInitialization,
                   XSupportedLocales):
    def __init__(self, ctx, *args):
        self._ctx = ctx

    def initialize(self, args):
        pass

    def getImplementationName(self):
        return SPELL_CHECKER

    def supportsService(self, name):
        return name in self.getSupportedServiceNames()

    def getSupportedServiceNames(self):
        return ("com.sun.star.linguistic2.SpellChecker",)

    def getServiceDisplayName(self, locale):
        return display_name(False, locale)

    def getLocales(self):
        return _locales()

    def hasLocale(self, locale):
        return _ours(locale)

    def isValid(self, word, locale, properties):
        if not _ours(locale):
            return True
        runs = "".join(c if "\u0F40" <= c <= "\u0FBC" else " " for c in word).split()
        checker = _checker(True)
        return all(_accepted(checker, run) for run in runs)

    def spell(self, word, locale, properties):
        if self.isValid(word, locale, properties):
            return None
        kept = _in_place(word)
        return _Alternatives(word, locale, kept if kept is not None else _checker(True).suggest(word))


class Proofreader(unohelper.Base, XProofreader, XServiceInfo, XServiceDisplayName, XInitialization,
                  XSupportedLocales):
    def __init__(self, ctx, *args):
        self._ctx = ctx
        self._ignored = set()
        self._english = None

    def initialize(self, args):
        pass

    def getImplementationName(self):
        return PROOFREADER

    def supportsService(self, name):
        return name in self.getSupportedServiceNames()

    def getSupportedServiceNames(self):
        return ("com.sun.star.linguistic2.Proofreader",)

    def getServiceDisplayName(self, locale):
        return display_name(True, locale)

    def getLocales(self):
        return _locales()

    def hasLocale(self, locale):
        return _ours(locale)

    def isSpellChecker(self):
        return False

    def ignoreRule(self, rule, locale):
        self._ignored.add(rule)

    def resetIgnoreRules(self):
        self._ignored.clear()

    def findings(self, text):
        """The context findings of a paragraph: (start, length, rule,
        corrections) in UTF-16 units, in order."""
        places = _utf16_places(text)
        out = []
        found = _checker(True).check(text)
        with _lock:
            if len(_read_paragraphs) > _READ_KEPT:
                _read_paragraphs.clear()
            for f in found:
                if f.kind == "misspelling":
                    _read_paragraphs[f.text] = text
        for f in found:
            if f.kind != "suspect" or not f.suggestions:
                continue
            rule = RULE_TSHEG if _TSHEG in f.suggestions[0] else RULE_SLIP
            if rule in self._ignored:
                continue
            start, end = (f.start, f.end) if places is None else (places[f.start], places[f.end])
            out.append((start, end - start, rule, f.suggestions))
        return out

    def doProofreading(self, document, text, locale, start, end, properties):
        result = ProofreadingResult()
        result.aDocumentIdentifier = document
        result.aText = text
        result.aLocale = locale
        result.aProperties = ()
        result.xProofreader = self
        # The whole paragraph is one stretch: the check weighs its syllables
        # with their neighbours across sentence ends.
        result.nStartOfSentencePosition = start
        result.nBehindEndOfSentencePosition = len(text.encode("utf-16-le")) // 2
        result.nStartOfNextSentencePosition = result.nBehindEndOfSentencePosition
        if not _ours(locale):
            result.aErrors = ()
            return result
        if self._english is None:
            self._english = _interface_english(self._ctx)
        errors = []
        for at, length, rule, corrections in self.findings(text):
            if at < start:
                continue
            error = SingleProofreadingError()
            error.nErrorStart = at
            error.nErrorLength = length
            error.nErrorType = PROOFREADING
            error.aRuleIdentifier = rule
            error.aShortComment = message(rule, corrections[0], self._english)
            error.aFullComment = error.aShortComment
            error.aSuggestions = tuple(corrections)
            error.aProperties = ()
            errors.append(error)
        result.aErrors = tuple(errors)
        return result


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(SpellChecker, SPELL_CHECKER, ("com.sun.star.linguistic2.SpellChecker",))
g_ImplementationHelper.addImplementation(Proofreader, PROOFREADER, ("com.sun.star.linguistic2.Proofreader",))
