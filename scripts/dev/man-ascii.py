#!/usr/bin/env python3
"""Puts a manual page in ASCII, in place, so that it reads right in any locale.

Every other character becomes a Unicode escape (\\[uXXXX]), with a break point
(\\*[u:], where code points are shown) between two of them, and the page gets
a fallback (.fchar) for each, so
that man shows the character where the terminal has it and its code point
(<U+XXXX>) where it has not (the C locale). Run it again after editing: it
keeps what is escaped already and remakes the fallbacks.
    python3 scripts/dev/man-ascii.py docs/talvok.1
"""
import re
import sys

NOTE = [
    '.\\" In ASCII, so that it reads right in any locale: the Chinese texts are',
    '.\\" Unicode escapes, shown as the characters where the terminal has them',
    '.\\" and by their code points (<U+XXXX>) where it has not (the C locale).',
    '.\\" scripts/dev/man-ascii.py makes the escapes and these fallbacks.',
    ".ie '\\*[.T]'utf8' .ds u:",
    '.el .ds u: \\:',
    '.\\" A line of code points cannot be stretched to both margins: there the',
    '.\\" text is set flush left.',
    ".if !'\\*[.T]'utf8' .ad l",
]


def main(path):
    text = open(path, encoding='utf-8').read()
    lines = [l for l in text.split('\n') if l not in NOTE and not l.startswith('.fchar \\[u')]
    # Escapes from an earlier run are read back as the characters.
    text = re.sub(r'\\\[u([0-9A-F]{4,6})\](\\\*\[u:\]|\\:)?',
                  lambda m: chr(int(m.group(1), 16)), '\n'.join(lines))
    escaped = ''
    for k, c in enumerate(text):
        if ord(c) < 128:
            escaped += c
            continue
        escaped += '\\[u%04X]' % ord(c)
        # A long uppercase text spelled out by code points is wider than a
        # line: it may break between two characters.
        if k + 1 < len(text) and ord(text[k + 1]) > 127:
            escaped += '\\*[u:]'
    codes = sorted(set(re.findall(r'\\\[u([0-9A-F]{4,6})\]', escaped)), key=lambda h: int(h, 16))
    lines = escaped.split('\n')
    at = next(k for k, l in enumerate(lines) if l.startswith('.TH')) + 1
    lines[at:at] = NOTE + ['.fchar \\[u%s] <U+%s>' % (h, h) for h in codes]
    open(path, 'w', encoding='ascii').write('\n'.join(lines))


if __name__ == '__main__':
    for page in sys.argv[1:]:
        main(page)
