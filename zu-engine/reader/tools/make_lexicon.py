#!/usr/bin/env python3
"""Writes the reader's English lexicon from WordNet's database (the Debian
package wordnet-base, /usr/share/wordnet): one line a word, sorted by bytes,
so that the reader looks a word up by a binary search of the embedded text
and parses nothing at start.

    make_lexicon.py WORDNET_DIR OUT

A line is the word, then for noun, verb, adjective and adverb in that order
"-" when it is no lemma of that part of speech, or how many of its senses
the WordNet concordance tagged (how often it is used so), then the lemmas an
irregular form belongs to ("v=lay" for "laid"), then for a noun that names a
physical thing (an artifact, an object, a place, a substance, in its first
two senses) the kinds of thing it is, nearest first ("k=drain,pipe,tube,..."
for "sewer": its hypernyms up to five levels up), and "s=v" for a verb that
tells how something is known: one of its five commonest senses is one of
knowing, telling or perceiving (WordNet's verb.cognition, verb.communication
and verb.perception: "measure", "give", "state", "find", "observe"), and "m=s"
for a noun whose commonest sense is a substance (WordNet's noun.substance:
"water", "concrete", "sand"), "o=p" for a noun of a physical thing in its
first two senses or in at least half of its senses (whether or not a narrow
kind of it is known: "tower", "pile"),
and "j=p" for an adjective whose commonest sense relates to a noun
(WordNet's adj.pert: "residual", "nominal"), with "p=" and that noun where
WordNet names it ("p=section" for "sectional"), and "l=" for a noun one of
whose senses is a kind of a place on or of a thing (WordNet's
noun.location) that another word names in its first two senses: the words
of those places ("l=bottom,underside,undersurface" for "base", a flat
bottom on which something sits), or one of whose three commonest senses is
a place or object (noun.location, noun.object) those words share ("bottom"
for "bed": the ground under a body of water), and "w=p" for a noun one of whose first
four senses is a place on or of a thing or a part of one (noun.location,
or a direct kind of "part": "toe", "crest", "section", "station"), where a
value may be taken.
Only
single words are kept: lower-case letters with inner "-" or "'".
"""
import os
import re
import sys

PARTS = ["noun", "verb", "adj", "adv"]
LETTER = {"noun": "n", "verb": "v", "adj": "a", "adv": "r"}
WORD = re.compile(r"[a-z](?:[a-z'-]*[a-z])?$")


# WordNet's lexicographer files of physical things: noun.artifact,
# noun.location, noun.object, noun.substance.
PHYSICAL = {6, 15, 17, 27}
SUBSTANCE = 27
ADJ_PERT = 1
SENSES = 2
LEVELS = 5
# A kind with this many kinds of thing below it ("entity", "object",
# "artifact", "part", "structure", "device") says nothing of what a thing
# is: only narrower kinds are kept.
BROADEST = 500


def kinds(folder):
    """For each physical noun, the lemmas of its hypernyms, nearest first."""
    synsets = {}
    with open(os.path.join(folder, "data.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            count = int(fields[3], 16)
            words = [fields[4 + 2 * i].lower() for i in range(count)]
            pointers = int(fields[4 + 2 * count])
            ptr = fields[5 + 2 * count: 5 + 2 * count + 4 * pointers]
            up = [ptr[4 * i + 1] for i in range(pointers) if ptr[4 * i] in ("@", "@i")]
            synsets[fields[0]] = (int(fields[1]), words, up)
    below = {}
    for offset, (_, _, up) in synsets.items():
        for h in up:
            below.setdefault(h, []).append(offset)
    narrower = {}

    def count_below(offset):
        # Iteratively, after the kinds below it: the graph is deep.
        stack = [(offset, False)]
        while stack:
            o, done = stack.pop()
            if o in narrower:
                continue
            if done:
                narrower[o] = sum(1 + narrower[d] for d in below.get(o, []))
                continue
            stack.append((o, True))
            stack.extend((d, False) for d in below.get(o, []) if d not in narrower)
        return narrower[offset]

    out = {}
    with open(os.path.join(folder, "index.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            lemma, senses = fields[0], int(fields[2])
            if not WORD.match(lemma):
                continue
            offsets = fields[-senses:][:SENSES]
            if not any(synsets[o][0] in PHYSICAL for o in offsets):
                continue
            found = []
            for offset in offsets:
                front = [offset]
                for _ in range(LEVELS):
                    up = []
                    for o in front:
                        for h in synsets[o][2]:
                            word = synsets[h][1][0]
                            if (WORD.match(word) and word != lemma and word not in found and
                                    count_below(h) <= BROADEST):
                                found.append(word)
                            up.append(h)
                    front = up
            if found:
                out[lemma] = found
    return out


# WordNet's lexicographer files of verbs of knowing, telling and perceiving:
# verb.cognition, verb.communication, verb.perception.
TELLING = {31, 32, 39}
TELLING_SENSES = 5


def telling_verbs(folder):
    """The verbs one of whose commonest senses is one of knowing, telling or perceiving."""
    lexfile = {}
    with open(os.path.join(folder, "data.verb"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith(" "):
                fields = line.split()
                lexfile[fields[0]] = int(fields[1])
    out = set()
    with open(os.path.join(folder, "index.verb"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            senses = int(fields[2])
            if WORD.match(fields[0]) and any(lexfile[o] in TELLING for o in fields[-senses:][:TELLING_SENSES]):
                out.add(fields[0])
    return out


def physical_nouns(folder):
    """The nouns with a physical thing among their first two senses, or, for a
    noun English uses (the concordance tags some of its senses, so that their
    order says which come first), in at least half of all their senses
    ("pile": a heap first, then a column driven into the ground, a battery,
    a reactor in four of its eight)."""
    lexfile = {}
    with open(os.path.join(folder, "data.noun"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith(" "):
                fields = line.split()
                lexfile[fields[0]] = int(fields[1])
    out = set()
    with open(os.path.join(folder, "index.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            senses = int(fields[2])
            offsets = fields[-senses:]
            tagged = int(fields[-senses - 1])
            physical = sum(lexfile[o] in PHYSICAL for o in offsets)
            if WORD.match(fields[0]) and (any(lexfile[o] in PHYSICAL for o in offsets[:SENSES]) or
                                          (tagged > 0 and 2 * physical >= senses)):
                out.add(fields[0])
    return out


def noun_words(folder):
    """The words of each noun synset, by offset."""
    out = {}
    with open(os.path.join(folder, "data.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            count = int(fields[3], 16)
            out[fields[0]] = [fields[4 + 2 * i].lower() for i in range(count)]
    return out


def relational_adjectives(folder):
    """The adjectives whose commonest sense is a relational one (adj.pert),
    with the noun that sense pertains to ("sectional": section), or "" where
    WordNet names none."""
    synsets = {}
    with open(os.path.join(folder, "data.adj"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            count = int(fields[3], 16)
            words = [re.sub(r"\(.*\)$", "", fields[4 + 2 * i].lower()) for i in range(count)]
            pointers = int(fields[4 + 2 * count])
            ptr = fields[5 + 2 * count: 5 + 2 * count + 4 * pointers]
            pert = [(ptr[4 * i + 1], ptr[4 * i + 3]) for i in range(pointers) if ptr[4 * i] == "\\" and ptr[4 * i + 2] == "n"]
            synsets[fields[0]] = (int(fields[1]), words, pert)
    nouns = noun_words(folder)
    out = {}
    with open(os.path.join(folder, "index.adj"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            senses = int(fields[2])
            lemma = fields[0]
            lexfile, words, pert = synsets[fields[-senses]]
            if not WORD.match(lemma) or lexfile != ADJ_PERT:
                continue
            noun = ""
            for offset, numbers in pert:
                source, target = int(numbers[:2], 16), int(numbers[2:], 16)
                if (source == 0 or (source <= len(words) and words[source - 1] == lemma)) and offset in nouns:
                    candidate = nouns[offset][target - 1] if 0 < target <= len(nouns[offset]) else nouns[offset][0]
                    if WORD.match(candidate):
                        noun = candidate
                        break
            out[lemma] = noun
    return out


LOCATION = 15
OBJECT = 17
SHARED_SENSES = 3


def place_kinds(folder):
    """For each noun, the words whose first two senses hold a place (noun.location)
    that one of the noun's senses is a kind of (its direct hypernym)."""
    synsets = {}
    with open(os.path.join(folder, "data.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            count = int(fields[3], 16)
            words = [fields[4 + 2 * i].lower() for i in range(count)]
            pointers = int(fields[4 + 2 * count])
            ptr = fields[5 + 2 * count: 5 + 2 * count + 4 * pointers]
            up = [ptr[4 * i + 1] for i in range(pointers) if ptr[4 * i] in ("@", "@i") and ptr[4 * i + 2] == "n"]
            synsets[fields[0]] = (int(fields[1]), words, up)
    first = {}
    with open(os.path.join(folder, "index.noun"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith(" "):
                fields = line.split()
                first[fields[0]] = fields[-int(fields[2]):][:SENSES]
    out = {}
    for offset, (_, words, up) in synsets.items():
        for h in up:
            lexfile, places, _ = synsets[h]
            if lexfile != LOCATION:
                continue
            for word in words:
                if not WORD.match(word):
                    continue
                found = out.setdefault(word, [])
                for place in places:
                    if WORD.match(place) and place != word and place not in found and h in first.get(place, []):
                        found.append(place)
    # A noun one of whose commonest senses is a place or object it shares
    # with another word names that place too ("bed" and "bottom": the ground
    # under a body of water).
    with open(os.path.join(folder, "index.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            word = fields[0]
            if not WORD.match(word):
                continue
            for offset in fields[-int(fields[2]):][:SHARED_SENSES]:
                lexfile, words, _ = synsets[offset]
                if lexfile not in (LOCATION, OBJECT):
                    continue
                found = out.setdefault(word, [])
                for place in words:
                    if WORD.match(place) and place != word and place not in found:
                        found.append(place)
    return {word: places for word, places in out.items() if places}


PLACE_SENSES = 4


def place_nouns(folder):
    """The nouns one of whose first four senses is a place (noun.location) or a direct kind of a part."""
    synsets = {}
    with open(os.path.join(folder, "data.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            count = int(fields[3], 16)
            words = [fields[4 + 2 * i].lower() for i in range(count)]
            pointers = int(fields[4 + 2 * count])
            ptr = fields[5 + 2 * count: 5 + 2 * count + 4 * pointers]
            up = [ptr[4 * i + 1] for i in range(pointers) if ptr[4 * i] in ("@", "@i") and ptr[4 * i + 2] == "n"]
            synsets[fields[0]] = (int(fields[1]), words, up)
    out = set()
    with open(os.path.join(folder, "index.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            if not WORD.match(fields[0]):
                continue
            for offset in fields[-int(fields[2]):][:PLACE_SENSES]:
                lexfile, _, up = synsets[offset]
                if lexfile == LOCATION or any(synsets[h][1][0] == "part" for h in up):
                    out.add(fields[0])
                    break
    return out


def substances(folder):
    """The nouns whose commonest sense is a substance."""
    lexfile = {}
    with open(os.path.join(folder, "data.noun"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith(" "):
                fields = line.split()
                lexfile[fields[0]] = int(fields[1])
    out = set()
    with open(os.path.join(folder, "index.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            senses = int(fields[2])
            if WORD.match(fields[0]) and lexfile[fields[-senses]] == SUBSTANCE:
                out.add(fields[0])
    return out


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
    kind = kinds(folder)
    telling = telling_verbs(folder)
    substance = substances(folder)
    physical = physical_nouns(folder)
    relational = relational_adjectives(folder)
    place = place_kinds(folder)
    where = place_nouns(folder)
    lines = []
    for word in sorted(set(counts) | set(irregular), key=lambda w: w.encode()):
        c = counts.get(word, [None] * 4)
        fields = [word] + ["-" if x is None else str(min(x, 9999)) for x in c] + irregular.get(word, [])
        if word in kind:
            fields.append("k=" + ",".join(kind[word]))
        if word in telling:
            fields.append("s=v")
        if word in substance:
            fields.append("m=s")
        if word in physical:
            fields.append("o=p")
        if word in relational:
            fields.append("j=p")
            if relational[word]:
                fields.append("p=" + relational[word])
        if word in place:
            fields.append("l=" + ",".join(place[word]))
        if word in where:
            fields.append("w=p")
        lines.append("\t".join(fields) + "\n")
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.writelines(lines)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
