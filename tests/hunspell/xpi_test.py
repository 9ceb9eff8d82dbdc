#!/usr/bin/env python3
"""The .xpi is a WebExtension dictionary as Firefox and Thunderbird read it.

    xpi_test.py XPI VERSION

manifest.json at the root, manifest_version 2, an add-on id (a dictionary
cannot be installed without one), a version Firefox accepts, and under
"dictionaries" the language tag naming a .dic inside the archive with its
.aff beside it under the same name.
"""
import json
import re
import sys
import zipfile


def main():
    path, version = sys.argv[1:3]
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        manifest = json.loads(archive.read('manifest.json').decode('utf-8'))
        problems = []
        if manifest.get('manifest_version') != 2:
            problems.append('manifest_version is not 2')
        gecko = manifest.get('browser_specific_settings', {}).get('gecko', {})
        if not re.fullmatch(r'[^@\s]+@[^@\s]+', gecko.get('id', '')):
            problems.append('no add-on id of the form name@domain')
        if manifest.get('version') != version or not re.fullmatch(r'(0|[1-9]\d{0,8})(\.(0|[1-9]\d{0,8})){0,3}', version):
            problems.append('version %r, not %s in the form Firefox reads' % (manifest.get('version'), version))
        dictionaries = manifest.get('dictionaries', {})
        if list(dictionaries) != ['bo']:
            problems.append('dictionaries are %s, not bo alone' % list(dictionaries))
        for tag, dic in dictionaries.items():
            aff = dic[:-len('.dic')] + '.aff'
            if not dic.endswith('.dic') or dic.startswith('/') or '\\' in dic:
                problems.append('%s: %r is not a relative path to a .dic' % (tag, dic))
            elif dic not in names or aff not in names:
                problems.append('%s: %s or %s is not in the archive' % (tag, dic, aff))
            elif not archive.read(aff).decode('utf-8').startswith('#') or b'SET UTF-8' not in archive.read(aff):
                problems.append('%s is not the generated UTF-8 .aff' % aff)
        for name in ('name', 'description'):
            if not manifest.get(name):
                problems.append('no %s' % name)
    if problems:
        print('xpi_test: ' + '; '.join(problems), file=sys.stderr)
        sys.exit(1)
    print('xpi: %s holds the dictionary bo for Firefox and Thunderbird' % path)


if __name__ == '__main__':
    main()
