#!/usr/bin/env python3
"""Writes the reader's English lexicon from WordNet's database (the Debian
package wordnet-base, /usr/share/wordnet): one line a word, sorted by bytes,
so that the reader looks a word up by a binary search of the embedded text
and parses nothing at start.

    make_lexicon.py WORDNET_DIR OUT

A line is the word, then for noun, verb, adjective and adverb in that order
"-" when it is no lemma of that part of speech, or how many of its senses
the WordNet concordance tagged (how often it is used so), then the lemmas an
irregular form belongs to ("v=lay" for "laid"). Only single words are kept:
lower-case letters with inner "-" or "'".
"""
import os
import re
import sys

PARTS = ["noun", "verb", "adj", "adv"]
LETTER = {"noun": "n", "verb": "v", "adj": "a", "adv": "r"}
WORD = re.compile(r"[a-z](?:[a-z'-]*[a-z])?$")


def main():
    folder, out = sys.argv[1], sys.argv[2]
    counts = {}
    irregular = {}
    for k, part in enumerate(PARTS):
        with open(os.path.join(folder, "index." + part), encoding="latin-1") as f:
            for line in f:
                if line.startswith(" "):
                    continue  # the licence at the head of the file
                fields = line.split()
                lemma = fields[0]
                if not WORD.match(lemma):
                    continue
                # lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt offsets
                pointers = int(fields[3])
                tagged = int(fields[4 + pointers + 1])
                counts.setdefault(lemma, [None] * 4)[k] = tagged
        with open(os.path.join(folder, part + ".exc"), encoding="latin-1") as f:
            for line in f:
                fields = line.split()
                if len(fields) < 2 or not WORD.match(fields[0]):
                    continue
                for base in fields[1:]:
                    if WORD.match(base) and base != fields[0]:
                        irregular.setdefault(fields[0], []).append(LETTER[part] + "=" + base)
    lines = []
    for word in sorted(set(counts) | set(irregular), key=lambda w: w.encode()):
        c = counts.get(word, [None] * 4)
        fields = [word] + ["-" if x is None else str(min(x, 9999)) for x in c] + irregular.get(word, [])
        lines.append("\t".join(fields) + "\n")
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.writelines(lines)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
