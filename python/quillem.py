"""Quillem's check of Tibetan text, for Python programs.

A thin layer over the C library libquillem with ctypes::

    import quillem
    checker = quillem.Checker()              # context check on, the user's personal dictionary
    for f in checker.check(text):
        print(f.start, f.end, f.text, f.kind, f.suggestions)

Checking a whole text gives what ``quillem-check --context --suggest`` prints
for a file holding it. The library is looked for in $QUILLEM_LIBRARY, beside
this file, then where the system keeps libraries.
"""

import bisect
import ctypes
import ctypes.util
import os
import re
import sys

__all__ = ["Checker", "Finding", "QuillemError", "__version__"]

_OK = 0
_CONTEXT, _STRICT, _NO_PERSONAL, _NO_MISSPELLING_CORRECTIONS = 1, 2, 4, 8
_KINDS = {1: "misspelling", 2: "suspect"}


class QuillemError(Exception):
    """A call into libquillem failed: the library's message, and its code."""

    def __init__(self, message, code):
        super().__init__(message)
        self.code = code


class _Finding(ctypes.Structure):
    _fields_ = [
        ("start", ctypes.c_size_t),
        ("length", ctypes.c_size_t),
        ("kind", ctypes.c_int),
        ("correction_count", ctypes.c_size_t),
        ("corrections", ctypes.POINTER(ctypes.c_char_p)),
    ]


def _library_names():
    given = os.environ.get("QUILLEM_LIBRARY")
    if given:
        yield given
    here = os.path.dirname(os.path.abspath(__file__))
    own = "libquillem.dll" if sys.platform == "win32" else "libquillem.so.1"
    yield os.path.join(here, own)
    yield own
    found = ctypes.util.find_library("quillem")
    if found:
        yield found


def _load():
    failures = []
    for name in _library_names():
        try:
            lib = ctypes.CDLL(name)
        except OSError as error:
            failures.append(str(error))
            continue
        break
    else:
        raise ImportError("libquillem cannot be loaded: " + "; ".join(failures))
    size, p = ctypes.c_size_t, ctypes.POINTER
    checker_p = ctypes.c_void_p
    signatures = {
        "quillem_version": (ctypes.c_char_p, []),
        "quillem_errmsg": (ctypes.c_char_p, []),
        "quillem_checker_new": (ctypes.c_int, [ctypes.c_uint, ctypes.c_char_p, size, p(checker_p)]),
        "quillem_checker_free": (None, [checker_p]),
        "quillem_check_utf16": (ctypes.c_int, [checker_p, ctypes.c_void_p, size, p(p(_Finding)), p(size)]),
        "quillem_findings_free": (None, [p(_Finding), size]),
        "quillem_accepts": (ctypes.c_int, [checker_p, ctypes.c_char_p, size, p(ctypes.c_int)]),
        "quillem_suggest": (ctypes.c_int, [checker_p, ctypes.c_char_p, size, p(p(ctypes.c_char_p)), p(size)]),
        "quillem_list_free": (None, [p(ctypes.c_char_p), size]),
        "quillem_personal_add": (ctypes.c_int, [checker_p, ctypes.c_char_p, size, p(ctypes.c_int)]),
        "quillem_personal_remove": (ctypes.c_int, [checker_p, ctypes.c_char_p, size, p(ctypes.c_int)]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments
    return lib


_lib = _load()
__version__ = _lib.quillem_version().decode("ascii")


def _call(status):
    if status != _OK:
        raise QuillemError(_lib.quillem_errmsg().decode("utf-8", "replace"), status)


class Finding:
    """A syllable the check reports: text[start:end], its kind
    ("misspelling" or "suspect") and its corrections, best first."""

    __slots__ = ("start", "end", "text", "kind", "suggestions")

    def __init__(self, start, end, text, kind, suggestions):
        self.start, self.end, self.text, self.kind, self.suggestions = start, end, text, kind, suggestions

    def __eq__(self, other):
        return isinstance(other, Finding) and all(getattr(self, n) == getattr(other, n) for n in self.__slots__)

    def __repr__(self):
        return "Finding(%d, %d, %r, %r, %r)" % (self.start, self.end, self.text, self.kind, self.suggestions)


# Characters that take two UTF-16 units: the only ones where the library's
# places and str indices part.
_ASTRAL = re.compile("[\U00010000-\U0010FFFF]")


class Checker:
    """A checker made once and used for many texts.

    context: report suspects too (syllables the model accepts that are
    likely a slip for another); strict: the syllable model only, without the
    built-in list of names and Sanskrit; personal: None for the user's own
    personal dictionary (the file the window program adds to), a path for
    that file (which must exist), False for none; suggestions: how many
    corrections per finding at most; suggest_misspellings=False: check()
    gives corrections to suspects only, which saves most of its time in
    noisy text (suggest() still answers).

    Every method may be called from several threads at once, close() alone.
    """

    def __init__(self, context=True, strict=False, personal=None, suggestions=5, suggest_misspellings=True):
        flags = (_CONTEXT if context else 0) | (_STRICT if strict else 0)
        flags |= 0 if suggest_misspellings else _NO_MISSPELLING_CORRECTIONS
        path = None
        if personal is False:
            flags |= _NO_PERSONAL
        elif personal is not None:
            path = os.fsencode(personal)
        handle = ctypes.c_void_p()
        _call(_lib.quillem_checker_new(flags, path, suggestions, ctypes.byref(handle)))
        self._handle = handle

    def close(self):
        if getattr(self, "_handle", None):
            _lib.quillem_checker_free(self._handle)
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def __del__(self):
        self.close()

    def check(self, text):
        """The findings of text (a str), in text order. The text ends at its
        first NUL character."""
        data = text.encode("utf-16-le", "surrogatepass")
        found = ctypes.POINTER(_Finding)()
        count = ctypes.c_size_t()
        _call(_lib.quillem_check_utf16(self._handle, data, len(data) // 2, ctypes.byref(found), ctypes.byref(count)))
        try:
            # UTF-16 places to str indices: less one per astral character before.
            astral = [m.start() for m in _ASTRAL.finditer(text)] if len(data) // 2 != len(text) else []
            units = [i + k for k, i in enumerate(astral)]
            out = []
            for i in range(count.value):
                f = found[i]
                start = f.start - bisect.bisect_left(units, f.start)
                end = f.start + f.length - bisect.bisect_left(units, f.start + f.length)
                suggestions = [f.corrections[k].decode("utf-8") for k in range(f.correction_count)]
                out.append(Finding(start, end, text[start:end], _KINDS[f.kind], suggestions))
            return out
        finally:
            _lib.quillem_findings_free(found, count.value)

    def suggest(self, syllable):
        """Corrections for one syllable standing alone, best first; [] for
        one accepted."""
        data = syllable.encode("utf-8")
        items = ctypes.POINTER(ctypes.c_char_p)()
        count = ctypes.c_size_t()
        _call(_lib.quillem_suggest(self._handle, data, len(data), ctypes.byref(items), ctypes.byref(count)))
        try:
            return [items[k].decode("utf-8") for k in range(count.value)]
        finally:
            _lib.quillem_list_free(items, count.value)

    def accepts(self, syllable):
        """Whether the model, the built-in list (unless strict) or the
        personal dictionary accepts syllable."""
        data = syllable.encode("utf-8")
        accepted = ctypes.c_int()
        _call(_lib.quillem_accepts(self._handle, data, len(data), ctypes.byref(accepted)))
        return accepted.value == 1

    def add_personal(self, syllable):
        """Adds syllable to the personal dictionary file, as the window
        does; False when it was there already."""
        return self._change(_lib.quillem_personal_add, syllable)

    def remove_personal(self, syllable):
        """Removes syllable from the personal dictionary file; False when it
        was not there."""
        return self._change(_lib.quillem_personal_remove, syllable)

    def _change(self, function, syllable):
        data = syllable.encode("utf-8")
        changed = ctypes.c_int()
        _call(function(self._handle, data, len(data), ctypes.byref(changed)))
        return changed.value == 1
