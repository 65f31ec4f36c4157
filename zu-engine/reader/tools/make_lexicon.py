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


class Synset:
    """A synset of WordNet's data file: its lexicographer file, its words
    (lower case, an adjective's syntactic marker dropped) and its pointers,
    each (symbol, offset, part of speech, source/target)."""

    __slots__ = ("lexfile", "words", "pointers")

    def __init__(self, fields):
        count = int(fields[3], 16)
        self.lexfile = int(fields[1])
        self.words = [re.sub(r"\(.*\)$", "", fields[4 + 2 * i].lower()) for i in range(count)]
        n = int(fields[4 + 2 * count])
        ptr = fields[5 + 2 * count: 5 + 2 * count + 4 * n]
        self.pointers = [tuple(ptr[4 * i: 4 * i + 4]) for i in range(n)]

    def hypernyms(self):
        return [o for symbol, o, _, _ in self.pointers if symbol in ("@", "@i")]


class IndexEntry:
    """A lemma of WordNet's index file: how many of its senses the concordance
    tagged, and its synsets, commonest first."""

    __slots__ = ("lemma", "tagged", "offsets")

    def __init__(self, fields):
        # lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt offsets
        senses = int(fields[2])
        self.lemma = fields[0]
        self.tagged = int(fields[-senses - 1])
        self.offsets = fields[-senses:]


class WordNet:
    """WordNet's data and index files of each part of speech, read once."""

    def __init__(self, folder):
        self.synsets = {}
        self.index = {}
        for part in PARTS:
            synsets = {}
            with open(os.path.join(folder, "data." + part), encoding="latin-1") as f:
                for line in f:
                    if not line.startswith(" "):  # the licence at the head of the file
                        fields = line.split()
                        synsets[fields[0]] = Synset(fields)
            entries = []
            with open(os.path.join(folder, "index." + part), encoding="latin-1") as f:
                for line in f:
                    if not line.startswith(" "):
                        entries.append(IndexEntry(line.split()))
            self.synsets[part] = synsets
            self.index[part] = entries


def kinds(wn):
    """For each physical noun, the lemmas of its hypernyms, nearest first."""
    synsets = {o: (s.lexfile, s.words, s.hypernyms()) for o, s in wn.synsets["noun"].items()}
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
    for entry in wn.index["noun"]:
        lemma = entry.lemma
        if not WORD.match(lemma):
            continue
        offsets = entry.offsets[:SENSES]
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


def telling_verbs(wn):
    """The verbs one of whose commonest senses is one of knowing, telling or perceiving."""
    synsets = wn.synsets["verb"]
    return {e.lemma for e in wn.index["verb"]
            if WORD.match(e.lemma) and any(synsets[o].lexfile in TELLING for o in e.offsets[:TELLING_SENSES])}


def physical_nouns(wn):
    """The nouns with a physical thing among their first two senses, or, for a
    noun English uses (the concordance tags some of its senses, so that their
    order says which come first), in at least half of all their senses
    ("pile": a heap first, then a column driven into the ground, a battery,
    a reactor in four of its eight)."""
    synsets = wn.synsets["noun"]
    out = set()
    for e in wn.index["noun"]:
        physical = [synsets[o].lexfile in PHYSICAL for o in e.offsets]
        if WORD.match(e.lemma) and (any(physical[:SENSES]) or (e.tagged > 0 and 2 * sum(physical) >= len(physical))):
            out.add(e.lemma)
    return out


def relational_adjectives(wn):
    """The adjectives whose commonest sense is a relational one (adj.pert),
    with the noun that sense pertains to ("sectional": section), or "" where
    WordNet names none."""
    nouns = wn.synsets["noun"]
    out = {}
    for e in wn.index["adj"]:
        lemma = e.lemma
        first = wn.synsets["adj"][e.offsets[0]]
        if not WORD.match(lemma) or first.lexfile != ADJ_PERT:
            continue
        words = first.words
        pert = [(o, numbers) for symbol, o, pos, numbers in first.pointers if symbol == "\\" and pos == "n"]
        noun = ""
        for offset, numbers in pert:
            source, target = int(numbers[:2], 16), int(numbers[2:], 16)
            if (source == 0 or (source <= len(words) and words[source - 1] == lemma)) and offset in nouns:
                named = nouns[offset].words
                candidate = named[target - 1] if 0 < target <= len(named) else named[0]
                if WORD.match(candidate):
                    noun = candidate
                    break
        out[lemma] = noun
    return out


LOCATION = 15
OBJECT = 17
SHARED_SENSES = 3


def place_kinds(wn):
    """For each noun, the words whose first two senses hold a place (noun.location)
    that one of the noun's senses is a kind of (its direct hypernym)."""
    synsets = {o: (s.lexfile, s.words, s.hypernyms()) for o, s in wn.synsets["noun"].items()}
    first = {e.lemma: e.offsets[:SENSES] for e in wn.index["noun"]}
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
    for e in wn.index["noun"]:
        word = e.lemma
        if not WORD.match(word):
            continue
        for offset in e.offsets[:SHARED_SENSES]:
            lexfile, words, _ = synsets[offset]
            if lexfile not in (LOCATION, OBJECT):
                continue
            found = out.setdefault(word, [])
            for place in words:
                if WORD.match(place) and place != word and place not in found:
                    found.append(place)
    return {word: places for word, places in out.items() if places}


PLACE_SENSES = 4


def place_nouns(wn):
    """The nouns one of whose first four senses is a place (noun.location) or a direct kind of a part."""
    synsets = wn.synsets["noun"]
    out = set()
    for e in wn.index["noun"]:
        if WORD.match(e.lemma) and any(
                synsets[o].lexfile == LOCATION or any(synsets[h].words[0] == "part" for h in synsets[o].hypernyms())
                for o in e.offsets[:PLACE_SENSES]):
            out.add(e.lemma)
    return out


def substances(wn):
    """The nouns whose commonest sense is a substance."""
    synsets = wn.synsets["noun"]
    return {e.lemma for e in wn.index["noun"] if WORD.match(e.lemma) and synsets[e.offsets[0]].lexfile == SUBSTANCE}


def main():
    folder, out = sys.argv[1], sys.argv[2]
    wn = WordNet(folder)
    counts = {}
    irregular = {}
    for k, part in enumerate(PARTS):
        for e in wn.index[part]:
            if WORD.match(e.lemma):
                counts.setdefault(e.lemma, [None] * 4)[k] = e.tagged
        with open(os.path.join(folder, part + ".exc"), encoding="latin-1") as f:
            for line in f:
                fields = line.split()
                if len(fields) < 2 or not WORD.match(fields[0]):
                    continue
                for base in fields[1:]:
                    if WORD.match(base) and base != fields[0]:
                        irregular.setdefault(fields[0], []).append(LETTER[part] + "=" + base)
    kind = kinds(wn)
    telling = telling_verbs(wn)
    substance = substances(wn)
    physical = physical_nouns(wn)
    relational = relational_adjectives(wn)
    place = place_kinds(wn)
    where = place_nouns(wn)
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
