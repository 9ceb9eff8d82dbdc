#!/usr/bin/python3
"""The LibreOffice extension in LibreOffice itself, headless.

    libreoffice_test.py OXT DICT_DIR QUILLEM_CHECK PARAGRAPH

Adds the .oxt with unopkg to a throwaway user profile, asks the Hunspell spell
checker service about syllables for Locale bo-CN, and checks a Writer
paragraph as Writer does: cut into words by the break iterator for the
paragraph's locale, each word asked of the spell checker. The words it
rejects must be exactly the runs that quillem-check --no-personal reports.
Run by the Debian python3 (python3-uno), never the user's profile.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.i18n.ScriptType import ASIAN, COMPLEX
from com.sun.star.i18n.WordType import DICTIONARY_WORD
from com.sun.star.lang import Locale

BO_CN = Locale('bo', 'CN', '')


def fail(message):
    print('libreoffice_test: ' + message, file=sys.stderr)
    sys.exit(1)


def quillem_rejects(program, path):
    out = subprocess.run([program, '--no-personal', path], capture_output=True, text=True).stdout
    return [line.split(': ', 1)[1] for line in out.splitlines()]


def hunspell_suggestions(dict_dir, word):
    out = subprocess.run(['hunspell', '-d', os.path.join(dict_dir, 'bo'), '-a'], input=word + '\n',
                         capture_output=True, text=True).stdout.splitlines()
    answer = next(line for line in out[1:] if line)
    return answer.split(': ', 1)[1].split(', ') if answer.startswith('&') else []


def start_office(profile_url, pipe):
    office = subprocess.Popen(['soffice', '-env:UserInstallation=' + profile_url, '--headless', '--invisible',
                               '--norestore', '--nologo', '--nodefault', '--accept=pipe,name=%s;urp;' % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
    for _ in range(200):
        try:
            return office, resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
        except Exception:
            if office.poll() is not None:
                fail('soffice ended with status %d' % office.returncode)
            time.sleep(0.3)
    fail('soffice did not answer on its pipe')


def main():
    oxt, dict_dir, program, paragraph_file = sys.argv[1:5]
    paragraph = open(paragraph_file, encoding='utf-8').read().strip()
    scratch = tempfile.mkdtemp(prefix='quillem-lo-')
    office = None
    try:
        # unopkg refuses a user profile to root; the profile is then made
        # by nobody, and read by soffice as root.
        os.chmod(scratch, 0o777)
        profile_url = 'file://' + scratch + '/profile'
        env = dict(os.environ, HOME=scratch, XDG_CONFIG_HOME=scratch + '/config', XDG_CACHE_HOME=scratch + '/cache')
        as_user = ['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups'] if os.geteuid() == 0 else []
        shutil.copy(oxt, scratch)
        added = subprocess.run(as_user + ['unopkg', 'add', '--suppress-license', '-env:UserInstallation=' + profile_url,
                                          os.path.join(scratch, os.path.basename(oxt))],
                               capture_output=True, text=True, env=env, timeout=300)
        if added.returncode != 0:
            fail('unopkg add: ' + added.stdout + added.stderr)
        listed = subprocess.run(as_user + ['unopkg', 'list', '-env:UserInstallation=' + profile_url],
                                capture_output=True, text=True, env=env, timeout=300).stdout
        if 'org.quillem.hunspell.bo' not in listed:
            fail('unopkg list does not show the extension:\n' + listed)

        office, ctx = start_office(profile_url, 'quillem%d' % os.getpid())
        smgr = ctx.ServiceManager
        speller = smgr.createInstanceWithContext('org.openoffice.lingu.MySpellSpellChecker', ctx)
        locales = {(l.Language, l.Country) for l in speller.getLocales()}
        for locale in [('bo', 'CN'), ('bo', 'IN'), ('bo', '')]:
            if locale not in locales:
                fail('the spell checker has no dictionary for %s: %s' % ('-'.join(locale), sorted(locales)))
        no_properties = uno.Any('[]com.sun.star.beans.PropertyValue', ())

        def is_valid(word):
            return uno.invoke(speller, 'isValid', (word, BO_CN, no_properties))

        cases = [  # (name, syllable, accepted)
            ('nominal: a complete syllable', 'བཀྲ', True),
            ('nominal: a beginning of a syllable, which the model accepts', 'བསྒྲུབ', True),
            ('nominal: a listed Sanskrit syllable', 'ཧཱུྃ', True),
            ('nominal: a precomposed long vowel, judged as its pair', '\u0F40\u0F73', True),
            ('nominal: a slip', 'བཀྲཤ', False),
            ('robustness: two syllables handed over at once, one wrong', 'བཀྲ་ཤིསས', False),
            ('robustness: two right syllables handed over at once', 'བཀྲ་ཤིས', True),
            # A stem of Debian's hunspell-bo: the system's dictionaries for
            # the locales the extension covers are set aside, not added.
            ('robustness: a stem of hunspell-bo that the model rejects', 'བགླ', False),
        ]
        for name, word, accepted in cases:
            if is_valid(word) != accepted:
                fail('%s: %s is %s' % (name, word, 'rejected' if accepted else 'accepted'))
        alternatives = list(uno.invoke(speller, 'spell', ('བཀྲཤ', BO_CN, no_properties)).getAlternatives())
        if alternatives != hunspell_suggestions(dict_dir, 'བཀྲཤ') or 'བཀྲས' not in alternatives[:3]:
            fail('alternatives for བཀྲཤ: %s' % alternatives)

        # A Writer paragraph in bo-CN, cut as Writer's spelling cuts it.
        hidden = PropertyValue()
        hidden.Name, hidden.Value = 'Hidden', True
        desktop = smgr.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)
        document = desktop.loadComponentFromURL('private:factory/swriter', '_blank', 0, (hidden,))
        text = document.getText()
        text.setString(paragraph)
        cursor = text.createTextCursor()
        cursor.gotoStart(False)
        cursor.gotoEnd(True)
        for prop in ('CharLocale', 'CharLocaleAsian', 'CharLocaleComplex'):
            cursor.setPropertyValue(prop, BO_CN)
        written = text.createEnumeration().nextElement()
        breaker = smgr.createInstanceWithContext('com.sun.star.i18n.BreakIterator', ctx)
        script = breaker.getScriptType(paragraph, 0)
        locale = written.getPropertyValue({COMPLEX: 'CharLocaleComplex', ASIAN: 'CharLocaleAsian'}.get(script, 'CharLocale'))
        if (locale.Language, locale.Country) != ('bo', 'CN'):
            fail('the paragraph is in %s-%s' % (locale.Language, locale.Country))
        string = written.getString()
        words = []
        bound = breaker.getWordBoundary(string, 0, locale, DICTIONARY_WORD, True)
        while bound.endPos > bound.startPos:
            words.append(string[bound.startPos:bound.endPos])
            bound = breaker.nextWord(string, bound.startPos, locale, DICTIONARY_WORD)
        document.close(True)
        # LibreOffice cuts Tibetan at the tsheg and the shad: its words are
        # quillem-check's runs.
        runs = [run for run in ''.join(c if '\u0F40' <= c <= '\u0FBC' else ' ' for c in paragraph).split()]
        if words != runs:
            fail('the break iterator cuts otherwise than at the tsheg:\n%s\n%s' % (words, runs))
        rejected = [word for word in words if not is_valid(word)]
        expected = quillem_rejects(program, paragraph_file)
        if not expected or rejected != expected:
            fail('LibreOffice rejects %s, quillem-check %s' % (rejected, expected))
        print('LibreOffice: %d words of the paragraph, rejected as by quillem-check: %s' % (len(words), ' '.join(rejected)))
    finally:
        if office is not None:
            office.terminate()
            try:
                office.wait(timeout=30)
            except subprocess.TimeoutExpired:
                office.kill()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    main()
