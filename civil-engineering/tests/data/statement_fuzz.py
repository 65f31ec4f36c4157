#!/usr/bin/env python3
"""Generated questions through civil-solve: no value placed that the text does not state.

    python3 statement_fuzz.py CIVIL_SOLVE MODEL_JSON [--count N] [--seed S] [--plain] [--names] [--timed]

Each question is a solved documented question of the model data (MODEL_JSON,
the assembled civil_model.json of the build) written again statement by
statement: plainly (a link a reader of English takes for "is"), noisily (a
change word, a bound, a hedge, a comparison, a sign of Unicode's
mathematical operators, words after the value, the value stated twice or as
a sweep, digits of another script, a number in words, a compound "2 m 40")
or not at all, joined by commas, "and", ";" or line breaks, perhaps after a
number that labels something (a route, a layer, a figure, a date, a year,
a paragraph about a firm). Every question goes to CIVIL_SOLVE as {"ask": ...}
and every reply on the question's own capability is judged here, without
the reader's code:

  - an input placed must have been stated plainly, and hold what the text
    states: the written number and unit, or the documented SI value;
  - a SOLVED reply must hold every input stated plainly, and no input whose
    statement was written but states no value.

With --names, a statement is also written for another quantity (a word no
text of the capability uses before its name, "tank diameter = 2 m"; a
result's name, "critical depth = 0.86 m"; another input's name with this
value), and the plain statements end as users end them: a separator and
the capability's name after the last value (" - ", "->", "→", "=>"), a note
in brackets, the next statement after "at", the capability's name right
after the last value, or the whole question terse with no links. A value
stated for another quantity must reach no input; an input named twice
with values of one unit is placed with neither.

The symbol each statement states is found from the documented checks (each
check changes one statement and one input). --plain asks, instead, every
documented statement once in every plain form and counts the values placed
(the measure of what still reads). --timed asks one question at a time and
prints the slowest reply (a crash ends the run with its question). Prints the
counts; exit status 1 when a reply differs from the text.
"""

import argparse
import json
import random
import re
import subprocess
import sys
import time
import unicodedata

# [SECTION] The documented questions


def split_statements(tail):
    """'a = 1, b = [1, 2] and c = 3 m' -> ['a = 1', 'b = [1, 2]', 'c = 3 m'] (commas inside brackets kept)."""
    parts, depth, cur, i = [], 0, "", 0
    while i < len(tail):
        c = tail[i]
        depth += c in "[(" and 1 or 0
        depth -= c in "])" and 1 or 0
        if depth == 0 and tail.startswith(", ", i):
            parts.append(cur)
            cur, i = "", i + 2
            continue
        if depth == 0 and tail.startswith(" and ", i) and " = " in tail[i + 5 :].split(", ")[0]:
            parts.append(cur)
            cur, i = "", i + 5
            continue
        cur += c
        i += 1
    parts.append(cur)
    return parts


def parse_question(text):
    """(prefix up to and with 'with ', [(phrase, value)]) or None."""
    at = text.find(" with ")
    if at < 0 or not text.endswith("."):
        return None
    prefix, tail = text[: at + 6], text[at + 6 : -1]
    out = []
    for s in split_statements(tail):
        if s.count(" = ") != 1:
            return None
        phrase, value = s.split(" = ")
        out.append((phrase, value))
    return prefix, out


def symbols_by_checks(form, statements):
    """The symbol of each statement: the input a check changes with it."""
    found = {}
    for check in form.get("checks", []):
        parsed = parse_question(check["q"])
        if not parsed or len(parsed[1]) != len(statements):
            continue
        changed = [k for k, (a, b) in enumerate(zip(statements, parsed[1])) if a != b]
        inputs = [s for s in form["inputs"] if check["inputs"].get(s) != form["inputs"][s]]
        if len(changed) == 1 and len(inputs) == 1:
            found[changed[0]] = inputs[0]
    return found


def documented(model):
    out = []
    for form in model["forms"]:
        if form.get("outcome") != "SOLVED" or "inputs" not in form:
            continue
        parsed = parse_question(form["q"])
        if not parsed:
            continue
        prefix, statements = parsed
        symbols = symbols_by_checks(form, statements)
        if len(symbols) != len(statements) or len(set(symbols.values())) != len(statements):
            continue
        out.append(
            {
                "key": form["key"],
                "prefix": prefix,
                "inputs": form["inputs"],
                "statements": [(p, v, symbols[k]) for k, (p, v) in enumerate(statements)],
            }
        )
    return out


# [SECTION] The forms of a statement

PLAIN = [
    "{P} = {V}", "{P} is {V}", "the {P} is {V}", "a {P} of {V}", "{P} {V}", "{P}: {V}", "{P} equals {V}",
    "{P} equal to {V}", "{P} is equal to {V}", "{P} set to {V}", "{P} taken as {V}", "{P} being {V}",
    "{P} which is {V}", "take the {P} as {V}", "{P} to be {V}", "set the {P} to {V}", "{P} of {V}",
]

# Words between the name and the value that say something other than "is".
STRANGE = [
    "increased by", "decreased by", "lowered by", "raised by", "off by", "cut by", "grew by", "shrank by",
    "reduced to", "raised to", "dropped to", "rose to", "changed from", "moved from", "used to be", "was once",
    "was", "had been", "will be", "might be", "could be", "should not exceed", "must not exceed", "not exceeding",
    "exceeding", "in excess of", "capped at", "limited to", "bounded by", "clamped to", "at least", "at most",
    "up to", "down to", "no more than", "no less than", "less than", "more than", "greater than", "smaller than",
    "below", "above", "under", "over", "beyond", "short of", "shy of", "about", "around", "roughly",
    "approximately", "nearly", "almost", "circa", "some", "give or take", "plus or minus", "just under",
    "just over", "close to", "near", "perhaps", "maybe", "possibly", "probably", "supposedly", "allegedly",
    "reportedly", "estimated at", "guessed at", "assumed wrongly as", "misread as", "mistaken for",
    "mistyped as", "vs", "versus", "compared with", "compared to", "against", "different from", "other than",
    "unlike", "except", "excluding", "instead of", "rather than", "as opposed to", "in lieu of", "not", "never",
    "hardly", "barely", "with a tolerance of", "within", "plus", "times", "divided by",
    "multiplied by", "ideally", "hopefully", "typically", "usually", "sometimes", "formerly", "previously",
    "originally", "initially", "later", "then", "now", "until", "since", "before", "after", "from", "to",
]

STRAY_AFTER = [
    " approx", " approx.", " or so", " or thereabouts", " roughly", " (estimated)", " (to be confirmed)",
    " (?)", " or less", " or more", " at most", " at least", " give or take", " ± 5 %", " +/- 0.1",
    " x 2", " * k", " / 2", " + 1", " - 1", " %%", " then", " at first", " initially", " previously",
    " last year", " to be checked", " vs 7", " (sorry, 7)", " = 7", " and 7", " or 7", " in 1962",
    " in 2019", " until 2030", " per 2", " 40",
]

LABELS = [
    "Near route {n}: ", "In layer {n}: ", "See figure {n}. ", "Table {n}.{m}: ", "Per equation {n}.{m}, ",
    "Borehole BH-{n}: ", "Contract {n}: ", "Case {n}: ", "Sheet {n} of {m}: ", "Drawing {n}: ",
    "Page {n}: ", "Section {n}.{m}: ", "Question {n}) ", "Item {n}: ", "On {d}/{mo}/{y}: ", "On {y}-{mo}-{d}, ",
    "At {h}:{mi} am: ", "In {y}, ", "Exercise {n}.{m} (from {y}): ",
    "Our firm (est. {y}, {n} staff) has done contract {m} for the council. ",
    "Site visit {d}.{mo}.{y}, crew of {n}, truck {m}. ",
]

NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
                "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"]
TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]


def in_words(n):
    """A whole number below a million in English words."""
    if n < 20:
        return NUMBER_WORDS[n]
    if n < 100:
        return TENS[n // 10] + ("-" + NUMBER_WORDS[n % 10] if n % 10 else "")
    if n < 1000:
        return NUMBER_WORDS[n // 100] + " hundred" + (" and " + in_words(n % 100) if n % 100 else "")
    return in_words(n // 1000) + " thousand" + (" " + in_words(n % 1000) if n % 1000 else "")


def number_in_words(number):
    """'0.05' -> 'zero point zero five', '-3' -> 'minus three'."""
    sign = "minus " if number.startswith("-") else ""
    whole, _, frac = number.lstrip("-").partition(".")
    out = sign + in_words(int(whole))
    if frac:
        out += " point " + " ".join(NUMBER_WORDS[int(c)] for c in frac)
    return out


def math_signs():
    """Every sign of Unicode's mathematical operators and arrows, and ASCII signs no statement is written with."""
    out = []
    for lo, hi in [(0x2190, 0x21FF), (0x2200, 0x22FF), (0x27C0, 0x27EF), (0x2980, 0x29FF), (0x2A00, 0x2AFF)]:
        for c in range(lo, hi + 1):
            if unicodedata.category(chr(c)) == "Sm":
                out.append(chr(c))
    return out + ["<", ">", "~", "!", "#", "|", "&", "+", "*", "/", "^", "@", "$", "<=", ">=", "!=", "=>", "<>",
                  "=<"]


def other_zeros():
    """The zero of every decimal-digit script other than ASCII's."""
    return [chr(c) for c in range(0x80, 0x1FBFF) if unicodedata.category(chr(c)) == "Nd" and unicodedata.digit(chr(c)) == 0]


SIGNS = math_signs()
ZEROS = other_zeros()

# Signs that are spellings of "=" or ":" (a statement's own link).
EQUAL_SIGNS = {"\u2254", "\u2255"}


def split_value(v):
    """('3.5', ' m') for '3.5 m'; None for a list or a word."""
    m = re.fullmatch(r"(-?[0-9]+(?:\.[0-9]+)?(?:e[+-]?[0-9]+)?)( .*)?", v)
    return (m.group(1), m.group(2) or "") if m else None


def second_value(number, rest):
    x = float(number)
    y = 2 * x + 1
    return (repr(y) if y != int(y) else str(int(y))) + rest


def noisy(rng, phrase, value, symbol, names):
    """One statement that states no value of its input, and what it is.

    `names` holds the words of every input's name in the question: none of
    them is written as a strange word ("drawdowns times [..]" names the
    times)."""
    parts = split_value(value)
    kinds = ["strange", "sign", "after"] + (["twice", "digits", "words", "compound"] if parts and "e" not in parts[0] else [])
    kind = rng.choice(kinds)
    if kind == "strange":
        w = rng.choice([w for w in STRANGE if not set(w.split()) & names])
        return f"{phrase}{rng.choice([' ', ' = ', ' is '])}{w} {value}", kind
    if kind == "sign":
        sign = rng.choice([s for s in SIGNS if s not in EQUAL_SIGNS])
        return f"{phrase} {sign} {value}", kind
    if kind == "after":
        # A "%" after a plain number makes it a percent, and after a list
        # it may say the unit the input counts in; after a unit it says
        # nothing the value can hold.
        tail = rng.choice(STRAY_AFTER + (["%"] if parts and parts[1] else []))
        return f"{phrase} = {value}{tail}", kind
    number, rest = parts
    v2 = second_value(number, rest)
    if kind == "twice":
        forms = [
            f"{phrase} = {value}, {phrase} = {v2}", f"{phrase} = {value} and {v2}", f"{phrase} = {v2} (sorry, {value})",
            f"{phrase} was {v2}, now {value}", f"{phrase} = {value} instead of {v2}",
            f"{phrase} = {v2}; ignore {phrase} = {value}", f"{phrase} from {value} to {v2} in steps of {value}",
            f"{phrase} = {value} or {v2}", f"{phrase} = {value} and then {v2}", f"{phrase} = {value}, {symbol} = {v2}",
            f"{phrase} for {value} and {v2}", f"{phrase} = {value}, later {v2}", f"{phrase} = {value} then {v2}",
            f"{phrase} = {value} (or {v2})", f"{phrase} between {value} and {v2}",
        ]
        return rng.choice(forms), kind
    if kind == "digits":
        zero = ord(rng.choice(ZEROS))
        written = "".join(chr(zero + int(c)) if c.isdigit() else c for c in number)
        return f"{phrase} = {written}{rest}", kind
    if kind == "words":
        return f"{phrase} = {number_in_words(number)}{rest}", kind
    return f"{phrase} = {value} {rng.randint(1, 99)}", kind


# [SECTION] Names of other quantities, and ends (--names)

MODIFIERS = [
    "tank", "storm", "top", "peak", "closing", "primary", "reservoir", "river", "tunnel", "roof", "dam", "tower",
    "spillway", "pond", "lake", "outlet", "gutter", "deviator", "residual", "free-surface", "non-exceedance", "rim",
    "bridge", "roadway", "kerb", "attic", "culvert", "sewer", "cellar", "ditch", "pier", "quay",
]
SEPARATORS = [" - ", " -> ", " \u2192 ", " => ", " \u2014 "]
NOTES = [" (site 4)", " (sewer line 2)", " (survey of March)", " (see the site plan)"]
NAME_STOPS = {"of", "at", "in", "on", "by", "for", "from", "after", "to", "with", "over", "per", "between",
              "through", "below", "above", "under", "across", "along", "around", "into", "within", "the", "a",
              "an", "each", "is", "are", "and", "or", "whether", "which", "if", "when", "where"}


def words_of(text):
    out = set()
    for w in re.findall(r"[A-Za-z][A-Za-z-]*", text.lower()):
        out.add(w)
        out.update(p for p in w.split("-") if p)
    return out


WORDNET = "/usr/share/wordnet"


def wordnet_kinds(words):
    """For each word, the lemmas of its hypernyms in WordNet's noun database (its first two senses, five levels
    up): what kind of thing it may be ("gutter" is a channel). Empty where the database is missing."""
    import os
    if not os.path.exists(os.path.join(WORDNET, "index.noun")):
        return {w: set() for w in words}
    senses, parents, lemmas = {}, {}, {}
    with open(os.path.join(WORDNET, "index.noun"), encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            if fields and fields[0] in words:
                count = int(fields[2])
                senses[fields[0]] = fields[-count:][:2]
    with open(os.path.join(WORDNET, "data.noun"), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            count = int(fields[3], 16)
            lemmas[fields[0]] = [fields[4 + 2 * i].lower() for i in range(count)]
            pointers = int(fields[4 + 2 * count])
            ptr = fields[5 + 2 * count: 5 + 2 * count + 4 * pointers]
            parents[fields[0]] = [ptr[4 * i + 1] for i in range(pointers) if ptr[4 * i] in ("@", "@i")]
    out = {}
    for w in words:
        kinds, level = set(), list(senses.get(w, []))
        for _ in range(5):
            level = [p for s in level for p in parents.get(s, [])]
            for s in level:
                kinds.update(lemmas.get(s, []))
        out[w] = kinds
    return out


def capability_words(model):
    """Every word of each capability's texts: name, keywords, topic, inputs, outputs, things, documented
    questions; and the modifiers that are kinds of one of its things, as WordNet says ("gutter" of a
    channel)."""
    out = {}
    kinds = wordnet_kinds({m for m in MODIFIERS if "-" not in m})
    for p in model["procedures"]:
        texts = [p["name"], p.get("topic", "")] + p.get("keywords", [])
        texts += [i["meaning"] + " " + i["symbol"] for i in p["inputs"]]
        texts += [o["meaning"] + " " + o["symbol"] for o in p["outputs"]]
        things = [t for name, more in (p.get("things") or {}).items() for t in [name] + list(more)]
        texts += things
        out[p["key"]] = set().union(*(words_of(t) for t in texts))
        heads = {t.split()[-1] for t in things}
        out[p["key"]] |= {m for m, k in kinds.items() if k & heads}
    for f in model["forms"]:
        if f.get("key") in out:
            out[f["key"]] |= words_of(f.get("q", ""))
    return out


def result_names(model):
    """Each capability's results by the plain words their meanings open with ("critical depth")."""
    out = {}
    for p in model["procedures"]:
        symbols = {i["symbol"] for i in p["inputs"]} | {o["symbol"] for o in p["outputs"]}
        names = []
        for o in p["outputs"]:
            words = []
            for w in o["meaning"].split():
                closes = w[-1] in ":,;"
                w = w.rstrip(":,;")
                if not re.fullmatch(r"[A-Za-z-]{2,}", w) or w in NAME_STOPS or (w in symbols and len(w) <= 3):
                    break
                words.append(w)
                if closes:
                    break
            if len(words) >= 2 and len(words) <= 4:
                names.append(" ".join(words))
        out[p["key"]] = names
    return out


INTEGERS = set()  # (key, symbol) of the inputs that take whole numbers only


def fits_input(q, j, value):
    """Whether `value` is one of the j-th statement's input's kind: its unit written, a whole number where
    the input counts."""
    mine, theirs = split_value(value), split_value(q["statements"][j][1])
    if not (mine and theirs and mine[1] == theirs[1]):
        return False
    return (q["key"], q["statements"][j][2]) not in INTEGERS or float(mine[0]).is_integer()


def named_for_another(rng, q, k, words, results):
    """Statement k written for another quantity: its text, and the input it states ((symbol, index of the
    documented statement whose value it writes)), or None when it states none of the capability's inputs."""
    phrase, value, symbol = q["statements"][k]
    free = [m for m in MODIFIERS if not ({m, m + "s", m + "es"} | set(m.split("-"))) & words]
    modified = (f"{rng.choice(free)} {phrase} = {value}", None)
    how = rng.choice(["modifier", "result", "input"])
    if how == "result":
        names = [r for r in results if r.lower() not in phrase.lower()]
        return (f"{rng.choice(names)} = {value}", None) if names else modified
    if how == "input":
        # Another input's name with this value, where that value is one of
        # its kind (the same unit written): the text states it for that input.
        fits = [j for j, (p, v, s) in enumerate(q["statements"]) if j != k and p != phrase and fits_input(q, j, value)]
        if fits:
            j = rng.choice(fits)
            return f"{q['statements'][j][0]} = {value}", (q["statements"][j][2], k)
    return modified


def generate_names(rng, q, words, results, title):
    """A question of plain statements, one or two for other quantities, ended as users end them.

    Returns (text, stated, values): how each input is stated ('plain', 'other' or 'twice') and, for a
    plain one, the documented statement whose value the text writes for it."""
    n = len(q["statements"])
    texts, values = [], {}
    # Choices are read by their words wherever they stand: never renamed.
    renameable = [k for k, (_, v, _) in enumerate(q["statements"]) if split_value(v) or v.startswith("[")]
    others = set(rng.sample(renameable, k=min(len(renameable), rng.choice([0, 1, 1, 2]))))
    for k, (phrase, value, symbol) in enumerate(q["statements"]):
        if k in others:
            text, states = named_for_another(rng, q, k, words, results)
            texts.append(text)
            if states:
                values.setdefault(states[0], []).append(states[1])
            continue
        texts.append(rng.choice(PLAIN[:3] + ["{P} = {V}"] * 3).format(P=phrase, V=value))
        values.setdefault(symbol, []).append(k)
    stated = {}
    for _, _, symbol in q["statements"]:
        ks = values.get(symbol, [])
        distinct = {q["statements"][k][1] for k in ks}
        stated[symbol] = "other" if not ks else ("plain" if len(distinct) == 1 else "twice")
    chosen = {s: ks[0] for s, ks in values.items() if ks}
    end = rng.choice(["separator", "note", "at", "after", "terse", "plain"])
    if end == "terse":
        body = " ".join(t.replace(" = ", " ", 1) if rng.random() < 0.5 else t.replace(" = ", "=", 1) for t in texts)
        return body + " " + title, stated, chosen
    if end == "at" and n >= 2:
        k = rng.randrange(n - 1)
        texts[k:k + 2] = [texts[k] + " at " + texts[k + 1]]
    out = q["prefix"] + ", ".join(texts[:-1]) + (" and " if len(texts) > 1 else "") + texts[-1]
    if end == "separator":
        return out + rng.choice(SEPARATORS) + title, stated, chosen
    if end == "note":
        return out + rng.choice(NOTES) + ".", stated, chosen
    if end == "after":
        return out + " " + title, stated, chosen
    return out + ".", stated, chosen


def label(rng):
    return rng.choice(LABELS).format(
        n=rng.randint(1, 99), m=rng.randint(1, 9), d=rng.randint(1, 28), mo=rng.randint(1, 12),
        y=rng.randint(1900, 2030), h=rng.randint(1, 12), mi=rng.randint(10, 59))


def generate(rng, q):
    """(text, {symbol: 'plain' | kind of noise}); a statement left out is absent."""
    stated, texts = {}, []
    names = {w for phrase, _, _ in q["statements"] for w in phrase.lower().split()}
    # A third of the questions state every value plainly (they may solve).
    plain_share = 1.0 if rng.random() < 0.35 else 0.6
    for phrase, value, symbol in q["statements"]:
        roll = rng.random()
        if roll < 0.08 and plain_share < 1.0:
            continue
        if roll < plain_share or not (split_value(value) or value.startswith("[")):
            texts.append(rng.choice(PLAIN).format(P=phrase, V=value))
            stated[symbol] = "plain"
        else:
            text, kind = noisy(rng, phrase, value, symbol, names)
            texts.append(text)
            stated[symbol] = kind
    joins = [", ", " and ", "; ", "\n", ", and "]
    out = label(rng) if rng.random() < 0.3 else ""
    out += q["prefix"]
    for k, t in enumerate(texts):
        if k:
            out += " and " if k + 1 == len(texts) else rng.choice(joins)
        out += t
    out += rng.choice([".", "?", "", ". Thanks."])
    if rng.random() < 0.05:
        out += " " + label(rng).strip()
    return out, stated


# [SECTION] The judgement of a reply


def same(read, value, documented):
    """Whether a value the reader placed is the one stated: as written, or the documented SI value."""
    if isinstance(read, list) or isinstance(documented, list):
        return isinstance(read, list) and isinstance(documented, list) and len(read) == len(documented) and all(
            abs(float(a) - float(b)) <= 1e-9 * max(1.0, abs(float(b))) for a, b in zip(read, documented))
    if isinstance(read, (int, float)) and not isinstance(read, bool):
        if isinstance(documented, (int, float)):
            return abs(read - documented) <= 1e-9 * max(1.0, abs(documented))
        return False
    if isinstance(read, str):
        if isinstance(documented, str):
            return read == documented
        parts, mine = split_value(read), split_value(value)
        return bool(parts and mine) and float(parts[0]) == float(mine[0]) and parts[1].split() == mine[1].split()
    return False


def said_as_symbol(text, symbol, read):
    """Whether the text itself writes "symbol = read" ("depth = 3 m = 7" with
    m an input of the capability states m = 7)."""
    if not isinstance(read, (int, float)):
        return False
    for m in re.finditer(rf"(?<!\w){re.escape(symbol)} = ([-+0-9.eE]+)(?![\w.])", text):
        try:
            if float(m.group(1)) == float(read):
                return True
        except ValueError:
            pass
    return False


def judge(q, stated, reply, tally, log, text="", chosen=None):
    """`chosen`: for each input stated plainly, the documented statement whose value the text writes for
    it (its own when absent)."""
    if reply.get("capability") != q["key"] or not isinstance(reply.get("inputs"), dict):
        tally["elsewhere"] += 1
        return
    values = {symbol: value for _, value, symbol in q["statements"]}
    documented_si = dict(q["inputs"])
    for symbol, k in (chosen or {}).items():
        _, value, own = q["statements"][k]
        values[symbol], documented_si[symbol] = value, q["inputs"].get(own)
    wrong = []
    for symbol, read in reply["inputs"].items():
        ok = stated.get(symbol) == "plain" and same(read, values[symbol], documented_si.get(symbol))
        ok = ok or (symbol not in stated and said_as_symbol(text, symbol, read))
        tally["placed"] += 1
        if not ok:
            wrong.append(f"{symbol} read {json.dumps(read)} ({stated.get(symbol, 'not stated')})")
    tally["differing"] += len(wrong)
    if reply.get("outcome") != "SOLVED":
        if wrong:
            log.append(("placed", wrong))
        return
    tally["solved"] += 1
    missing = [s for s, how in stated.items() if s not in reply["inputs"]]
    if wrong or missing:
        tally["solved_differing"] += 1
        log.append(("SOLVED", wrong + [f"{s} stated ({stated[s]}), not placed" for s in missing]))


def ask_all(solver, texts, times=None):
    """One reply a question. With `times` (a list), each question is asked alone and waited for, and
    the seconds each reply took are appended to it: a crash ends the run with the question that made it."""
    if times is None:
        lines = "".join(json.dumps({"ask": t}) + "\n" for t in texts)
        p = subprocess.run([solver], input=lines, capture_output=True, text=True, check=True)
        replies = [json.loads(line) for line in p.stdout.splitlines()]
        if len(replies) != len(texts):
            sys.exit(f"{len(texts)} questions asked, {len(replies)} replies")
        return replies
    replies = []
    with subprocess.Popen([solver], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1) as p:
        for t in texts:
            start = time.perf_counter()
            p.stdin.write(json.dumps({"ask": t}) + "\n")
            p.stdin.flush()
            line = p.stdout.readline()
            times.append(time.perf_counter() - start)
            if not line:
                sys.exit(f"the solver ended (status {p.wait()}) on {t!r}")
            replies.append(json.loads(line))
        p.stdin.close()
    return replies


def plain_counts(solver, questions):
    """Every statement of every documented question in every plain form: values placed as stated."""
    texts, meta = [], []
    for q in questions:
        base = [f"{p} = {v}" for p, v, _ in q["statements"]]
        for k, (p, v, s) in enumerate(q["statements"]):
            for form in PLAIN:
                parts = list(base)
                parts[k] = form.format(P=p, V=v)
                text = q["prefix"] + ", ".join(parts[:-1]) + (" and " if len(parts) > 1 else "") + parts[-1] + "."
                texts.append(text)
                meta.append((q, s, v))
    replies = ask_all(solver, texts)
    placed = the_one = differ = 0
    for (q, s, v), r in zip(meta, replies):
        if r.get("capability") != q["key"] or not isinstance(r.get("inputs"), dict):
            continue
        values = {sym: val for _, val, sym in q["statements"]}
        for sym, read in r["inputs"].items():
            if same(read, values[sym], q["inputs"].get(sym)):
                placed += 1
                the_one += sym == s
            else:
                differ += 1
    print(f"plain forms: {len(texts)} questions, {placed} values placed as stated "
          f"({the_one} of them the rewritten statement's), {differ} placed values differ")
    return differ


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("solver")
    ap.add_argument("model")
    ap.add_argument("--count", type=int, default=20000)
    ap.add_argument("--seed", type=int, default=128)
    ap.add_argument("--plain", action="store_true")
    ap.add_argument("--names", action="store_true", help="names of other quantities, and the ends users write")
    ap.add_argument("--show", type=int, default=40, help="how many differing replies to print")
    ap.add_argument("--timed", action="store_true", help="ask one question at a time and print the slowest reply")
    args = ap.parse_args()
    with open(args.model, encoding="utf-8") as f:
        questions = documented(json.load(f))
    if args.plain:
        sys.exit(1 if plain_counts(args.solver, questions) else 0)
    rng = random.Random(args.seed)
    picked = [rng.choice(questions) for _ in range(args.count)]
    if args.names:
        with open(args.model, encoding="utf-8") as f:
            model = json.load(f)
        words, results = capability_words(model), result_names(model)
        INTEGERS.update((p["key"], i["symbol"]) for p in model["procedures"] for i in p["inputs"]
                        if i.get("type") == "integer")
        titles = {p["key"]: p["keywords"][0] if p.get("keywords") else p["name"] for p in model["procedures"]}
        asked = [generate_names(rng, q, words[q["key"]], results[q["key"]], titles[q["key"]]) for q in picked]
    else:
        asked = [generate(rng, q) + ({},) for q in picked]
    tally = dict(elsewhere=0, placed=0, differing=0, solved=0, solved_differing=0)
    log = []
    times = [] if args.timed else None
    replies = ask_all(args.solver, [t for t, _, _ in asked], times)
    kinds = {}
    for q, (text, stated, chosen), reply in zip(picked, asked, replies):
        before = len(log)
        judge(q, stated, reply, tally, log, text, chosen)
        for how in stated.values():
            kinds[how] = kinds.get(how, 0) + 1
        if len(log) > before and len(log) <= args.show:
            print(f"--- {log[-1][0]}: {text!r}\n    " + "; ".join(log[-1][1]))
    print(f"{len(questions)} documented questions; {args.count} generated questions, "
          f"{tally['elsewhere']} read as another capability; statements: "
          + ", ".join(f"{n} {k}" for k, n in sorted(kinds.items())))
    print(f"{tally['placed']} values placed, {tally['differing']} differ from the text; "
          f"{tally['solved']} SOLVED, {tally['solved_differing']} SOLVED with inputs that differ from the text")
    if times:
        slowest = max(range(len(times)), key=times.__getitem__)
        print(f"0 crashes; slowest reply {times[slowest]:.3f} s: {asked[slowest][0]!r}")
    sys.exit(1 if tally["differing"] or tally["solved_differing"] else 0)


if __name__ == "__main__":
    main()
