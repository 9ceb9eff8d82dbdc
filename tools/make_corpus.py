#!/usr/bin/env python3
"""Writes a large Tibetan text for benchmarks: real-looking sentences of
common syllables, joined by tsheg, ended by shad, with a small share of
misspelled syllables.

    make_corpus.py OUT --megabytes 40 [--errors 0.03] [--seed 1]
    make_corpus.py OUT --syllables 1000000 [--errors 0.03]
"""
import argparse
import random

# Common syllables, every one accepted by the syllable model.
SYLLABLES = """
ང ཁྱེད ཁོ མོ ཚོ རང ཡིན རེད འདུག ཡོད མེད བོད ཡིག སྐད ཆ ལོ རྒྱུས དཔེ བླ མ སངས རྒྱས ཆོས
དགེ འདུན སེམས ཅན ཐམས ཅད བདེ བ སྐྱིད པོ ལས ཀ རི ཆུ ས གནམ ཉི ཟླ སྐར མི རྣམས ཀྱི གྱི གི
ཀྱིས གྱིས གིས ལ ན ར རུ དུ ཏུ སུ ནས དང ཡང ཀྱང ཤེས རབ སྙིང རྗེ བསམ གཏན སྦྱིན ཚུལ ཁྲིམས
བཟོད བརྩོན འགྲུས རྒྱལ བཙུན སློབ གྲྭ དགོན ལྷ གཞིས རྩེ མདོ སྨད ཁམས ཨ ཕ བུ གྲོགས ཞིང འབྲོག
ནོར ལུག རྟ ཁྱི ཞི མཚོ གངས བཀྲ ཤིས ལེགས སྐུ གཟུགས བྱེད བཞིན ཞིག ནི དག ནང འདི དེ ཁ ཤས
ཉིན ནུབ ཤར བྱང ལྷོ ཆེན ཆུང གསར རྙིང མང ཉུང ཡག སྡུག དཀར ནག དམར སེར སྔོན ལྗང གསེར དངུལ
ཟངས ལྕགས ཤིང མེ རླུང ནམ མཁའ སྤྲིན ཆར བ བུམ གཞུང མཐོ དམའ རིང ཐུང སྒོ ཁང ཁྱིམ ཚང
ལམ གྲོང ཁྱེར ཡུལ རྒྱ ཕྱི གླིང རྒྱལ ཁབ དམག མགོ ལག རྐང མིག རྣ སྣ ཁ སོ ལྕེ ཤ ཁྲག རུས
ཟས ཇ ཐུག པ འོ མར ཆང སྒོ ང བག ལེབ ཚལ འབྲས ནས གྲོ སྐྱེ འཆི ན ཚ རྒས གསོ སྨན
བྲིས ཀློག བཤད ཉན བལྟ འགྲོ ཡོང སྡོད ཉལ ལང ཟ འཐུང བྱས བྱོས སོང ཕྱིན ཐོབ བསྒྲུབས
འཇིག རྟེན ཡོན ཏན བསོད ནམས དཔལ འབྱོར བཀའ དྲིན ཐུགས རྗེ སྐྱབས མཆོད རྟེན ཞབས བརྟན
""".split()

TSHEG, SHAD = "\u0f0b", "\u0f0d"
VOWELS = "\u0f72\u0f74\u0f7a\u0f7c"


def misspell(syllable, rnd):
    """One of the common slips: a second vowel sign, a doubled final, or ཱ before a final."""
    kind = rnd.randrange(3)
    if kind == 0:
        return syllable + rnd.choice(VOWELS) + rnd.choice(VOWELS)
    if kind == 1:
        return syllable + syllable[-1]
    return syllable[0] + "\u0f71" + "\u0f66"


def sentence(rnd, errors):
    words = []
    for _ in range(rnd.randint(4, 14)):
        s = rnd.choice(SYLLABLES)
        words.append(misspell(s, rnd) if rnd.random() < errors else s)
    return TSHEG.join(words) + SHAD


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    size = ap.add_mutually_exclusive_group(required=True)
    size.add_argument("--megabytes", type=float)
    size.add_argument("--syllables", type=int)
    ap.add_argument("--errors", type=float, default=0.03, help="share of misspelled syllables")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    rnd = random.Random(args.seed)
    limit_bytes = int(args.megabytes * 1e6) if args.megabytes else None
    written = syllables = 0
    with open(args.out, "w", encoding="utf-8", newline="") as out:
        while True:
            line = " ".join(sentence(rnd, args.errors) for _ in range(rnd.randint(2, 5)))
            syllables += line.count(TSHEG) + line.count(SHAD)
            data = line + "\r\n"
            out.write(data)
            written += len(data.encode("utf-8"))
            if limit_bytes is not None and written >= limit_bytes:
                break
            if args.syllables is not None and syllables >= args.syllables:
                break


if __name__ == "__main__":
    main()
