#!/usr/bin/env python3
"""Generated questions written every way users write them: no value placed that the text does not state.

    python3 question_forms.py CIVIL_SOLVE MODEL_JSON [--count N] [--seed S] [--show N] [--save FILE] [--compare FILE]
                                                     [--forms plain,place,...]

Each question is a solved documented question of the model data (MODEL_JSON,
the assembled civil_model.json of a build; its statements and the input each
states, as statement_fuzz.documented finds them, by value where the checks
do not tell) written again in one form of many:

  plain forms      statement_fuzz's plain links, terse "sym=v", "name (unit) = v",
                   "name [unit]: v", "name [unit] v", the program's own units
                   ("m^(1/2)/s", SI with the kind's unit), abbreviated objects
                   before a symbol ("rect b 3m"), a verb before a name ("take
                   Manning n 0.012"), a value before its name ("a 2 m width ...")
  other quantities a statement for another quantity of the WHOLE model (any
                   capability's input or output whose name is no name of an
                   input asked), added or in place of one of the question's,
                   and the same quantity of another object ("a 30 m long pipe")
  places           "the width at 5 m upstream is 2 m", "the drawdown at the well
                   20 m away is 1.2 m", "The velocity at a depth of 9 m is wanted."
  relations        "the later time is 20 yr after the end of primary"
  distributions    "2 m on each side", "per side", "each way", "in total"
  number + symbol  "0.5 LL", "2 n", "3y", "1.5 times the critical depth"
  lists            bare "times 10, 20, 50 min", in brackets, after a colon, over
                   lines, "name (unit):" on a line of its own, two lists in one
                   sentence, "respectively"
  item labels      "(1)", "1)", "(a)", "i.", "Step 2:" before each statement
  exam parts       "(a) ... (b) ..." where part (b) states another value of an
                   input, or the only value of one part (a) lacks
  verbs            a verb in any inflection after a value ("a 5 m high wall
                   retaining sand", "a depth of 0.4 m carrying the flood")

Each question knows which inputs it states, with which values (SI), and
which texts state values of something else. Every question goes to
CIVIL_SOLVE as {"ask": ...}, through one process (restarted after a crash
or a reply that takes over a minute), and each reply on the question's
capability is judged here, without the reader's code:

  - an input placed must have been stated for that input and hold the stated
    value (SI, relative 1e-9): else it is placed wrong;
  - a SOLVED reply must use no value the text does not state for that input.

Prints the counts (questions, stated values, stated values placed as stated,
values placed wrong, SOLVED answers using a value not stated, crashes, the
slowest reply) and the same by form. --show N prints up to N failing
questions of each form; --save writes the counts and each question's
verdict, --compare compares them with an earlier run (FILE): by form, and the
questions that place fewer values as stated or more wrong; --forms asks only
the forms named. The questions depend only on the model data, --count and
--seed (default 146): two readers compare on one MODEL_JSON. Exit status 1
when a SOLVED answer uses a value not stated for that input.
"""

import argparse
import json
import math
import os
import random
import re
import selectors
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import natural_questions as nq  # noqa: E402  (the SI unit table, independent of the reader)
import statement_fuzz as sf  # noqa: E402  (the documented questions and the plain forms)

nq.SCALE.update({"rad": 1.0, "metre": 1.0, "metres": 1.0, "minutes": 60.0, "W": 1.0, "kW": 1e3})

# [SECTION] Asking, one process for many questions


def ask_robust(solver, requests, timeout=60.0):
    """One reply (a dict, or None for a crash) a request (a dict sent as one JSON line).

    The solver runs once for all; when it dies, writes a line that is not JSON or takes more than `timeout`
    seconds, the request counts as a crash and a new process takes the next one."""
    replies, times, crashed = [], [], []
    proc, sel = None, None

    def start():
        p = subprocess.Popen([solver], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True, bufsize=1)
        s = selectors.DefaultSelector()
        s.register(p.stdout, selectors.EVENT_READ)
        return p, s

    def stop(p):
        try:
            p.kill()
        except OSError:
            pass
        p.wait()

    for k, req in enumerate(requests):
        if proc is None:
            proc, sel = start()
        began = time.perf_counter()
        line = None
        try:
            proc.stdin.write(json.dumps(req, ensure_ascii=False) + "\n")
            proc.stdin.flush()
            if sel.select(timeout):
                line = proc.stdout.readline()
        except (BrokenPipeError, OSError):
            line = None
        times.append(time.perf_counter() - began)
        reply = None
        if line:
            try:
                reply = json.loads(line)
            except ValueError:
                reply = None
        if not isinstance(reply, dict):
            crashed.append(k)
            replies.append(None)
            stop(proc)
            proc = None
            continue
        replies.append(reply)
    if proc is not None:
        proc.stdin.close()
        proc.wait()
    slowest = max(range(len(times)), key=times.__getitem__) if times else None
    return {"replies": replies, "crashes": len(crashed), "crashed": crashed,
            "slowest": times[slowest] if times else 0.0, "slowest_index": slowest, "times": times}


# [SECTION] The documented questions and the model's vocabulary


def parse_list(text):
    """'[1, 2.5]' -> ['1', '2.5']; None when not a bracketed list."""
    if not (text.startswith("[") and text.endswith("]")):
        return None
    return [x.strip() for x in text[1:-1].split(",") if x.strip()]


def value_matches(text, si_value):
    """Whether a documented statement's text writes the documented SI value."""
    items = parse_list(text)
    if isinstance(si_value, list):
        if items is None or len(items) != len(si_value):
            return False
        try:
            return all(math.isclose(float(a), float(b), rel_tol=1e-9) for a, b in zip(items, si_value))
        except ValueError:
            return False
    if isinstance(si_value, str):
        written = ", ".join(items) if items is not None else text
        return " ".join(written.split()) == " ".join(si_value.split())
    parts = sf.split_value(text)
    if not parts:
        return False
    number, unit = float(parts[0]), parts[1].strip()
    if unit == "%":
        return math.isclose(number, si_value, rel_tol=1e-9) or math.isclose(number / 100, si_value, rel_tol=1e-9)
    if unit in ("", "degrees", "years", "yr"):
        return math.isclose(number, si_value, rel_tol=1e-9) or (
            unit and math.isclose(nq.si(text), si_value, rel_tol=1e-9))
    got = nq.si(text)
    return isinstance(got, float) and math.isclose(got, si_value, rel_tol=1e-9, abs_tol=1e-300)


def documented_all(model):
    """statement_fuzz's documented questions, and those of the capabilities it leaves out, their statements'
    symbols found by the documented value each writes (one input only)."""
    out = sf.documented(model)
    found = {q["key"] for q in out}
    for form in model["forms"]:
        if form.get("outcome") != "SOLVED" or "inputs" not in form or form.get("key") in found:
            continue
        parsed = sf.parse_question(form["q"])
        if not parsed:
            continue
        prefix, statements = parsed
        symbols = []
        for phrase, value in statements:
            hits = [s for s, v in form["inputs"].items() if value_matches(value, v)]
            symbols.append(hits[0] if len(hits) == 1 else None)
        if None in symbols or len(set(symbols)) != len(symbols):
            continue
        out.append({"key": form["key"], "prefix": prefix, "inputs": form["inputs"],
                    "statements": [(p, v, s) for (p, v), s in zip(statements, symbols)]})
    return out


STOP_TAIL = {"of", "the", "a", "an", "at", "to", "for", "from", "with", "and", "or", "by", "per", "above", "below",
             "reach", "each", "in", "on", "between", "after", "before", "since", "its", "is", "where", "that", "as"}
PREPOSITIONS = {"of", "at", "in", "on", "from", "between", "above", "below", "over", "per", "to", "for", "since",
                "after", "before", "where", "across", "along", "through", "with", "by", "under", "toward", "towards"}


def name_of(meaning, symbols):
    """The plain name a meaning opens with: 'friction angle of the backfill (degrees)' -> 'friction angle of
    the backfill'; 'specific energy y + V^2/2g (m)' -> 'specific energy'."""
    text = re.sub(r"\([^)]*\)", " ", meaning)
    text = re.split(r"[,;:]", text)[0]
    text = re.split(r"\s+in\s+", text)[0]
    words = []
    for w in text.split():
        symbol = w in symbols and (len(w) <= 2 or not (w.isalpha() and w.islower()))
        if not re.fullmatch(r"[A-Za-z][A-Za-z'-]*", w) or symbol:
            break
        words.append(w)
    while words and words[-1].lower() in STOP_TAIL:
        words.pop()
    return " ".join(words) if 1 <= len(words) <= 6 else None


def unit_in_meaning(meaning):
    """The unit a list's meaning counts in ('layer thicknesses in m' -> 'm'), or ''."""
    m = re.search(r"\bin (m\^3/s|m\^3/day|kN/m\^3|Mg/m\^3|m/s|kPa|mm|cm|km|m|%|degrees|minutes)(?![\w^/])", meaning)
    if not m:
        return ""
    return {"minutes": "min", "m^3/day": "m^3/d"}.get(m.group(1), m.group(1))


def singular(w):
    w = w.lower()
    if w.endswith("ies") and len(w) > 4:
        return w[:-3] + "y"
    if w.endswith("ses") or w.endswith("xes"):
        return w[:-2]
    if w.endswith("s") and not w.endswith("ss") and len(w) > 3:
        return w[:-1]
    return w


def word_set(text):
    return {singular(w) for w in re.findall(r"[A-Za-z]+", text)}


def head(text):
    """The noun a name is about: its last word before a preposition ('friction angle of the backfill' -> 'angle')."""
    ws = []
    for w in re.findall(r"[A-Za-z]+", text):
        if w.lower() in PREPOSITIONS and ws:
            break
        ws.append(w)
    return singular(ws[-1]) if ws else ""


# Head words that name one quantity within a kind ("applied pressure" and "added stress", "flow" and "discharge").
HEAD_GROUPS = [{"stress", "pressure", "surcharge", "load", "increase"},
               {"discharge", "flow", "rate", "runoff", "outflow", "inflow", "capacity"},
               {"depth", "thickness"}, {"length", "distance"}, {"width", "breadth"}]


def same_head(a, b):
    return a == b or any(a in g and b in g for g in HEAD_GROUPS)


# Names that say too little to be another quantity's ("change", "point"), or that end in a formula's word.
GENERIC = {"change", "coefficient", "point", "mean", "station", "elevation", "flow", "time", "settlement", "offsets",
           "area represented", "discharge", "drawdown", "Hazen-Williams", "cohesion", "friction angle"}
GENERIC_ENDS = {"sqrt", "tan", "gamma", "x", "X", "BS", "section"}


class Model:
    """What the generator needs of the model data: each capability's inputs, names and words, and the
    vocabulary of every quantity of the model."""

    def __init__(self, model, questions):
        self.procs = {p["key"]: p for p in model["procedures"]}
        self.title = {k: (p["keywords"][0] if p.get("keywords") else p["name"]) for k, p in self.procs.items()}
        self.inputs = {k: {i["symbol"]: i for i in p["inputs"]} for k, p in self.procs.items()}
        self.phrases = {}  # key -> symbol -> set of documented phrases
        for q in questions:
            for phrase, _, symbol in q["statements"]:
                self.phrases.setdefault(q["key"], {}).setdefault(symbol, set()).add(phrase)
        self.vocab = []  # (name, key, symbol, kind, role, topic, vector, meaning)
        for k, p in self.procs.items():
            symbols = {i["symbol"] for i in p["inputs"]} | {o["symbol"] for o in p["outputs"]}
            for role, items in (("input", p["inputs"]), ("output", p["outputs"])):
                for i in items:
                    name = name_of(i["meaning"], symbols)
                    if not name or name in GENERIC or name.split()[-1] in GENERIC_ENDS:
                        continue
                    vector = i.get("type") == "vector"
                    if any(v[0] == name and v[1] == k for v in self.vocab):
                        continue  # the same result in another unit ("transmissivity (m^2/day)")
                    self.vocab.append((name, k, i["symbol"], i["kind"], role, p.get("topic", ""), vector,
                                       i["meaning"]))
        self.symbols = sorted({v[2] for v in self.vocab})
        self.words = {}
        for k, p in self.procs.items():
            texts = [p["name"], p.get("topic", "")] + p.get("keywords", []) + [i["meaning"] for i in p["inputs"]]
            texts += [ph for s in self.phrases.get(k, {}).values() for ph in s]
            self.words[k] = set().union(*(word_set(t) for t in texts))
        self._foreign = {}

    def input_names(self, key, symbol):
        i = self.inputs[key][symbol]
        names = set(self.phrases.get(key, {}).get(symbol, set()))
        n = name_of(i["meaning"], set(self.inputs[key]))
        if n:
            names.add(n)
        return names

    def foreign(self, key):
        """The vocabulary's names that name no input of `key`: another quantity of the model, or the same
        quantity of another object. Kept out, as names a reader may fairly take for an input here: a name
        another capability gives an input of the same symbol and kind (a "flow rate" for a discharge) unless
        it names an object this capability has not, and a name on the same head word and kind as an input's
        whose extra words do not plainly make it another quantity ("bed slope" beside "channel slope")."""
        if key in self._foreign:
            return self._foreign[key]
        words = self.words[key]
        own = {s: self.input_names(key, s) for s in self.inputs[key]}
        own_norm = {" ".join(sorted(word_set(n))) for names in own.values() for n in names}
        out = []
        for entry in self.vocab:
            name, k, symbol, kind, role, topic, vector, meaning = entry
            ws = word_set(name)
            if " ".join(sorted(ws)) in own_norm:
                continue
            new_object = bool((ws & OBJECT_WORDS) - words)
            if symbol in self.inputs[key] and self.inputs[key][symbol]["kind"] == kind and not new_object:
                continue
            keep = True
            for s, names in own.items():
                i = self.inputs[key][s]
                for n in names:
                    if i["kind"] != kind or not same_head(head(n), head(name)):
                        continue
                    mine = word_set(n) | word_set(i["meaning"])
                    extra = ws - mine
                    strong = (extra & STRONG) or (extra & OBJECT_WORDS) - words or (
                        extra & WEAK and mine & WEAK_INPUTS)
                    if not extra or not strong:
                        keep = False
            if keep:
                out.append(entry)
        self._foreign[key] = out
        return out


# Words that plainly make a name another quantity than an input on the same head word ("critical depth"
# beside "flow depth"); the weak ones only beside an input that is itself one of a kind of weights.
STRONG = {"critical", "normal", "sequent", "alternate", "wall", "top", "tangent", "middle", "external", "side",
          "peak", "storm", "specific", "equivalent", "excess", "cumulative", "secondary", "ultimate", "allowable",
          "net", "mean", "minimum", "maximum", "crest", "notch", "standpipe", "sample", "stem", "toe", "long",
          "chord", "zero", "optimum", "reduced", "adjusted", "total", "misclosure", "local", "influence"}
WEAK = {"saturated", "submerged", "dry", "bulk", "moist", "in-place", "place"}
WEAK_INPUTS = {"saturated", "submerged", "dry", "in-place", "place"}


# [SECTION] Values


KIND_UNIT = {
    "length": "m", "flow_rate": "m^3/s", "stress": "kPa", "unit_weight": "kN/m^3", "time": "h", "area": "m^2",
    "hydraulic_conductivity": "m/s", "rainfall_intensity": "mm/h", "consolidation_coefficient": "m^2/yr",
    "transmissivity": "m^2/d", "first_order_rate_constant": "1/h", "mass": "g", "volume": "cm^3",
    "chezy_coefficient": "m^0.5/s", "speed": "m/s", "density": "kg/m^3", "distributed_load": "kN/m",
    "power": "kW", "volume_transport_per_width": "m^2/s",
}
# The unit the program writes for each kind (its SI unit), and the other spellings of it it prints.
PROGRAM_UNIT = {
    "length": ["m"], "flow_rate": ["m^3/s"], "stress": ["Pa"], "unit_weight": ["N/m^3"], "time": ["s"],
    "area": ["m^2"], "hydraulic_conductivity": ["m/s"], "rainfall_intensity": ["m/s"],
    "consolidation_coefficient": ["m^2/s"], "transmissivity": ["m^2/s"], "first_order_rate_constant": ["1/s"],
    "mass": ["kg"], "volume": ["m^3"], "chezy_coefficient": ["m^(1/2)/s", "m^0.5/s"],
}
NICE = [0.15, 0.35, 0.8, 1.25, 2.5, 3.7, 6.5, 9, 14, 22, 35, 48, 75, 120, 260, 480]


def fmt(x):
    """A number as users write it: at most four significant digits, no trailing zeros."""
    if x == 0:
        return "0"
    s = f"{x:.4g}"
    if "e" in s:
        mant, exp = s.split("e")
        return f"{mant}e{int(exp)}"
    return s


def to_si(value):
    """natural_questions.si, with a power written as a decimal ("m^0.5/s") read as the fraction it is."""
    if isinstance(value, str):
        if re.fullmatch(r"\s*-?[0-9.]+(?:e[+-]?[0-9]+)?\s*", value):
            return float(value)
        value = re.sub(r"\^0\.5(?![0-9])", "^(1/2)", value)
    elif isinstance(value, list):
        return [to_si(v) for v in value]
    return nq.si(value)


def si_of(text):
    """The SI value of a written 'number unit' (None when the table does not know the unit)."""
    v = to_si(text)
    return v if isinstance(v, float) else None


class Values:
    """The values a question states, in SI, to keep another statement's value apart from them."""

    def __init__(self, q):
        self.taken = []
        for v in q["inputs"].values():
            self.add(v)

    def add(self, v):
        if isinstance(v, list):
            for x in v:
                self.add(x)
        elif isinstance(v, (int, float)) and not isinstance(v, bool):
            self.taken.append(float(v))

    def free(self, x, unit):
        """Whether `x unit` is a value the question states nowhere (as written or in SI)."""
        cands = [x]
        if unit and unit not in ("%", "degrees"):
            s = si_of(f"{fmt(x)} {unit}")
            if s is not None:
                cands.append(s)
        if unit == "%":
            cands.append(x / 100)
        return not any(math.isclose(c, t, rel_tol=1e-6, abs_tol=1e-12) for c in cands for t in self.taken)

    def new_number(self, rng, unit, near=None):
        """A number, written with `unit`, unlike every value the question states."""
        tries = []
        if near is not None and near != 0:
            tries += [near * f for f in rng.sample([1.37, 0.63, 2.2, 0.41, 1.9, 3.1, 0.77, 1.55], 8)]
        tries += rng.sample(NICE, len(NICE))
        for x in tries:
            x = float(fmt(x))
            if x > 0 and self.free(x, unit):
                self.add(x)
                s = si_of(f"{fmt(x)} {unit}") if unit and unit not in ("%", "degrees") else None
                if s is not None:
                    self.add(s)
                return fmt(x)
        return fmt(rng.choice(NICE) * 7.13)


def value_text(number, unit):
    return f"{number} {unit}" if unit else number


# [SECTION] Writing statements


def plain(rng, phrase, value):
    return rng.choice(sf.PLAIN).format(P=phrase, V=value)


def join(rng, prefix, parts, end="."):
    if not parts:
        return prefix.rstrip() + end
    return prefix + ", ".join(parts[:-1]) + (" and " if len(parts) > 1 else "") + parts[-1] + end


def is_scalar(value):
    return sf.split_value(value) is not None


def unit_of(value):
    parts = sf.split_value(value)
    return parts[1].strip() if parts else ""


def number_of(value):
    parts = sf.split_value(value)
    return float(parts[0]) if parts else None


class Item:
    """A generated question: its text, the inputs it states (SI) and the texts it states for other things."""

    def __init__(self, form, q):
        self.form, self.key, self.q = form, q["key"], q
        self.text, self.stated, self.other = "", {}, []

    def state_all(self, skip=()):
        for _, _, s in self.q["statements"]:
            if s not in skip:
                self.stated[s] = self.q["inputs"][s]


OBJECT_GROUPS = [
    {"channel", "canal", "flume", "ditch", "river", "stream"}, {"pipe", "culvert", "sewer", "conduit", "main", "tunnel",
                                                                "standpipe"},
    {"weir", "notch", "spillway"}, {"wall"}, {"footing", "foundation", "raft"}, {"well", "borehole"},
    {"layer", "stratum"}, {"catchment", "basin"}, {"curve", "road", "highway"}, {"tank"}, {"sample", "specimen"},
    {"orifice"}, {"reservoir", "lake"}, {"aquifer"}, {"strip"}, {"bridge"}, {"pier"}, {"dam"}, {"trench"}, {"pile"},
    {"slab"}, {"beam"}, {"column"}, {"embankment"}, {"building"}, {"truck"}, {"mould"},
]
# Things that may be the load itself where a capability computes the stress under a load.
LOADS = {"tank", "building", "slab", "raft", "footing", "foundation", "embankment", "dam", "pier", "column", "truck",
         "pile", "wall", "road", "highway", "bridge", "spillway", "mould", "beam", "reservoir", "lake"}
OBJECT_WORDS = set().union(*OBJECT_GROUPS)
ADJECTIVE = {"length": "long", "width": "wide", "depth": "deep", "height": "high", "thickness": "thick"}
MEASURE_WORDS = ["length", "width", "depth", "height", "thickness", "diameter", "radius", "area", "distance"]


def measure_word(phrase):
    ws = [singular(w) for w in re.findall(r"[A-Za-z]+", phrase)]
    for w in reversed(ws):
        if w in MEASURE_WORDS:
            return w
    return None


def other_objects(m, key):
    """Objects of none of the capability's own kinds (no word of its texts), and none it may stand for."""
    words = m.words[key]
    out = sorted(o for g in OBJECT_GROUPS if not (g & words) for o in g)
    if "load" in words:
        out = [o for o in out if o not in LOADS]
    return out


# Symbols that are also units (a number followed by one is a value with a unit), or read as "times".
UNIT_LIKE = {"m", "s", "h", "d", "g", "L", "l", "N", "K", "C", "A", "V", "W", "T", "S", "H", "F", "J", "Pa", "t",
             "min", "yr", "ha", "a", "x", "X", "P", "Q", "R", "E", "M", "B", "D", "G", "c", "k", "i", "q", "r", "u",
             "f", "p", "n0", "psi", "Cd", "cd", "ft", "in", "mm", "cm", "km", "kg", "mol", "rad", "Hz", "lb", "kN",
             "MPa", "kPa", "Pp", "dB"}
LABELS = ["({k})", "{k})", "({a})", "{a})", "{r}.", "Step {k}:", "{k}.", "[{k}]", "Item {k}:", "- ({a})"]
ROMAN = ["i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x"]
VERBS = [("retain", "retains", "retained", "retaining", ["sand", "the backfill", "clay", "the fill"]),
         ("carry", "carries", "carried", "carrying", ["the flow", "water", "the flood", "storm water"]),
         ("support", "supports", "supported", "supporting", ["the load", "a warehouse", "the column"]),
         ("drain", "drains", "drained", "draining", ["the area", "to the river", "towards the outlet"]),
         ("pump", "pumps", "pumped", "pumping", ["continuously", "steadily", "from the aquifer"]),
         ("measure", "measures", "measured", "measuring", ["on site", "in the field", "last spring"]),
         ("give", "gives", "given", "giving", ["by the survey", "in the report", "by the client"]),
         ("load", "loads", "loaded", "loading", ["uniformly", "by the fill", "gradually"]),
         ("flow", "flows", "flowed", "flowing", ["steadily", "downstream", "under gravity"]),
         ("settle", "settles", "settled", "settling", ["slowly", "over the years", "under the fill"])]
DISTRIBUTIONS = ["on each side", "per side", "each way", "in total", "on both sides", "each side", "per side of the axis",
                 "in total for both", "each way from the centre"]
RELATIONS = ["above", "below", "more than", "less than", "after", "before", "beyond", "higher than", "lower than",
             "greater than", "smaller than", "short of", "over", "under", "past"]
PLACE_DEPTH_CONFLICT = re.compile(r"depth|below the surface|below the top|of the point|slip plane")
PLACE_DIST_CONFLICT = re.compile(r"distance|station|offset|coordinate|chainage|position|apart|spacing|interval")


class Generator:
    def __init__(self, model, questions):
        self.m = Model(model, questions)
        self.questions = questions
        self.by_key = {}
        for q in questions:
            self.by_key.setdefault(q["key"], []).append(q)
        self.forms = [(name, getattr(self, "form_" + name)) for name in FORMS]

    # -- helpers

    def scalars(self, q):
        """Statements of one number (with or without a unit), not lists or choices."""
        return [st for st in q["statements"] if is_scalar(st[1])]

    def lists(self, q):
        return [st for st in q["statements"] if parse_list(st[1]) is not None]

    def list_unit(self, q, symbol):
        return unit_in_meaning(self.m.inputs[q["key"]][symbol]["meaning"])

    def foreign_value(self, rng, entry, q, vals):
        """A value written for the vocabulary entry: a list for a list, else a number with its kind's unit (the
        unit one of the question's statements of that kind writes, when there is one)."""
        name, k, symbol, kind, role, topic, vector, meaning = entry
        if vector:
            n = rng.randint(3, 5)
            return "[" + ", ".join(vals.new_number(rng, "") for _ in range(n)) + "]"
        for _, v, s in q["statements"]:
            i = self.m.inputs[q["key"]][s]
            if i["kind"] == kind and kind != "number" and is_scalar(v):
                u = unit_of(v)
                return value_text(vals.new_number(rng, u, number_of(v)), u)
        if kind == "number":
            if "degree" in meaning:
                return vals.new_number(rng, "degrees") + rng.choice([" degrees", "°", " deg"])
            if "%" in meaning or "percent" in meaning:
                return vals.new_number(rng, "%") + " %"
            return vals.new_number(rng, "")
        u = KIND_UNIT.get(kind, "")
        return value_text(vals.new_number(rng, u), u)

    def pick_foreign(self, rng, q, near_phrase=None):
        """A name of another quantity, most often one with a word of the question's own names."""
        entries = self.m.foreign(q["key"])
        if not entries:
            return None
        words = set().union(*(word_set(p) for p, _, _ in q["statements"]))
        if near_phrase:
            near = [e for e in entries if head(e[0]) == head(near_phrase)]
            if near and rng.random() < 0.7:
                return rng.choice(near)
        sharing = [e for e in entries if word_set(e[0]) & words]
        if sharing and rng.random() < 0.6:
            return rng.choice(sharing)
        return rng.choice(entries)

    def outputs(self, q):
        p = self.m.procs[q["key"]]
        symbols = set(self.m.inputs[q["key"]]) | {o["symbol"] for o in p["outputs"]}
        names = [name_of(o["meaning"], symbols) for o in p["outputs"]]
        return [n for n in names if n] or [self.m.title[q["key"]]]

    def in_place_of(self, rng, it, q, target, text):
        """The question with `text` written in place of the statement `target`, whose input it leaves unstated."""
        parts = [text if st == target else f"{st[0]} = {st[1]}" for st in q["statements"]]
        it.other.append(text)
        it.text = join(rng, q["prefix"], parts)
        it.state_all(skip={target[2]})
        return it

    # -- plain forms

    def form_plain(self, rng, q):
        it = Item("plain", q)
        it.text = join(rng, q["prefix"], [plain(rng, p, v) for p, v, _ in q["statements"]], rng.choice([".", "?", ""]))
        it.state_all()
        return it

    def form_terse(self, rng, q):
        it = Item("terse", q)
        title = self.m.title[q["key"]]
        parts = []
        for p, v, s in q["statements"]:
            how = rng.random()
            if how < 0.4:
                glued = is_scalar(v) and unit_of(v)[:1].isalpha() and rng.random() < 0.5
                parts.append(f"{s}={v.replace(' ', '') if glued else v}")
            elif how < 0.7:
                parts.append(f"{s} {v}")
            else:
                parts.append(f"{p} {v}")
        body = rng.choice([" ", ", "]).join(parts)
        it.text = rng.choice([f"{title} {body}", f"{body} {title}", f"{body} - {title}", f"{title}: {body}",
                              f"{body} -> {title}"])
        it.state_all()
        return it

    def form_unit_brackets(self, rng, q):
        if not any(unit_of(v) and unit_of(v) != "%" for _, v, _ in self.scalars(q)):
            return None
        it = Item("unit_brackets", q)
        parts = []
        for p, v, s in q["statements"]:
            u = unit_of(v) if is_scalar(v) else ""
            if u and u != "%":
                n = sf.split_value(v)[0]
                name = p if rng.random() < 0.7 else s
                parts.append(rng.choice([f"{name} ({u}) = {n}", f"{name} [{u}]: {n}", f"{name} [{u}] {n}",
                                         f"{name} ({u}): {n}", f"{name} [{u}] = {n}", f"{name} ({u}) {n}"]))
            else:
                parts.append(f"{p} = {v}")
        sep = rng.choice([", ", "; ", "\n", " "])
        title = self.m.title[q["key"]]
        it.text = rng.choice([q["prefix"] + sep.join(parts) + ".", f"{title}: " + sep.join(parts),
                              sep.join(parts) + f" - {title}"])
        it.state_all()
        return it

    def form_program_units(self, rng, q):
        it = Item("program_units", q)
        parts, changed = [], False
        for p, v, s in q["statements"]:
            kind = self.m.inputs[q["key"]][s]["kind"]
            units = PROGRAM_UNIT.get(kind)
            if is_scalar(v) and units and unit_of(v) not in ("", "%"):
                si_value = q["inputs"][s]
                written = f"{si_value:.12g} {rng.choice(units)}"
                parts.append(f"{p} = {written}")
                it.stated[s] = to_si(written)
                changed = changed or written.split() != v.split()
            else:
                parts.append(f"{p} = {v}")
                it.stated[s] = q["inputs"][s]
        if not changed:
            return None
        it.text = join(rng, q["prefix"], parts)
        return it

    ABBREVIATIONS = [("rectangular", "rect"), ("trapezoidal", "trap"), ("circular", "circ"), ("pipe", "pipe"),
                     ("channel", "chan"), ("triangular", "tri"), ("confined", "conf"), ("unconfined", "unconf")]

    def form_abbreviated_object(self, rng, q):
        words = self.m.words[q["key"]]
        abbrs = [a for w, a in self.ABBREVIATIONS if w in words]
        if not abbrs:
            return None
        it = Item("abbreviated_object", q)
        parts = []
        for p, v, s in q["statements"]:
            if is_scalar(v):
                n, u = sf.split_value(v)
                u = u.strip()
                parts.append(f"{s} {n}{u}" if u[:1].isalpha() and rng.random() < 0.5 else f"{s} {v}")
            else:
                parts.append(f"{s} {v}")
        abbr = " ".join(rng.sample(abbrs, min(len(abbrs), rng.choice([1, 1, 2]))))
        title = self.m.title[q["key"]]
        it.text = rng.choice([f"{title}: {abbr} " + ", ".join(parts), f"{abbr} " + " ".join(parts) + f" {title}",
                              f"{title}, {abbr} " + " ".join(parts)])
        it.state_all()
        return it

    VERBS_BEFORE = ["take", "use", "using", "assume", "assuming", "given", "adopt", "with", "consider", "taking",
                    "suppose", "let", "turn", "convert", "put"]

    def form_verb_before_name(self, rng, q):
        it = Item("verb_before_name", q)
        title = self.m.title[q["key"]]
        parts = []
        for p, v, s in q["statements"]:
            verb = rng.choice(self.VERBS_BEFORE)
            parts.append(f"{verb} {p} {v}" if rng.random() < 0.6 else f"{verb} the {p} {v}")
        lead = rng.choice([f"How do I get the {title}? ", f"{title}: ", f"Can you do the {title} - ",
                           "how do I work this out: "])
        it.text = lead + ", ".join(parts[:-1]) + (" and " if len(parts) > 1 else "") + parts[-1] + \
            rng.choice([".", "?", f" for the {title}?"])
        it.state_all()
        return it

    def form_value_before_name(self, rng, q):
        cands = [st for st in self.scalars(q) if unit_of(st[1]) and unit_of(st[1]) != "%"]
        if not cands:
            return None
        it = Item("value_before_name", q)
        chosen = rng.choice(cands)
        parts = []
        for p, v, s in q["statements"]:
            if (p, v, s) == chosen:
                tail = rng.choice(["throughout", "as designed", "laid last year", "in the drawing", "on site",
                                   "as measured", "for the design", "agreed with the client"])
                parts.append(f"a {v} {p} {tail}")
            else:
                parts.append(f"{p} = {v}")
        it.text = join(rng, q["prefix"], parts)
        it.state_all()
        return it

    # -- other quantities

    def form_other_name_added(self, rng, q):
        it = Item("other_name_added", q)
        vals = Values(q)
        parts = [f"{p} = {v}" if rng.random() < 0.6 else plain(rng, p, v) for p, v, _ in q["statements"]]
        for _ in range(rng.choice([1, 1, 2])):
            entry = self.pick_foreign(rng, q, rng.choice(q["statements"])[0])
            if not entry:
                return None
            value = self.foreign_value(rng, entry, q, vals)
            text = rng.choice(["{N} = {V}", "the {N} is {V}", "a {N} of {V}", "{N}: {V}", "{N} {V}"]).format(
                N=entry[0], V=value)
            parts.insert(rng.randrange(len(parts) + 1), text)
            it.other.append(text)
        it.text = join(rng, q["prefix"], parts)
        it.state_all()
        return it

    def form_other_name_replace(self, rng, q):
        cands = [st for st in q["statements"] if is_scalar(st[1]) or parse_list(st[1]) is not None]
        if not cands:
            return None
        it = Item("other_name_replace", q)
        vals = Values(q)
        gone = rng.choice(cands)
        entry = self.pick_foreign(rng, q, gone[0])
        if not entry:
            return None
        parts = []
        for p, v, s in q["statements"]:
            if (p, v, s) == gone:
                value = self.foreign_value(rng, entry, q, vals)
                text = rng.choice(["{N} = {V}", "the {N} is {V}", "a {N} of {V}", "{N}: {V}"]).format(N=entry[0], V=value)
                parts.append(text)
                it.other.append(text)
            else:
                parts.append(f"{p} = {v}")
        it.text = join(rng, q["prefix"], parts)
        it.state_all(skip={gone[2]})
        return it

    def form_other_object(self, rng, q):
        cands = [st for st in self.scalars(q) if measure_word(st[0]) and unit_of(st[1]) and unit_of(st[1]) != "%"]
        objects = other_objects(self.m, q["key"])
        if not cands or not objects:
            return None
        it = Item("other_object", q)
        vals = Values(q)
        target = rng.choice(cands)
        word = measure_word(target[0])
        u = unit_of(target[1])
        obj = rng.choice(objects)
        value = value_text(vals.new_number(rng, u, number_of(target[1])), u)
        forms = [f"the {obj} {word} is {value}", f"{obj} {word} = {value}", f"a {obj} {word} of {value}",
                 f"the {word} of the {obj} is {value}", f"a {obj} of {word} {value}"]
        if word in ADJECTIVE:
            forms += [f"a {value} {ADJECTIVE[word]} {obj}", f"a {obj} {value} {ADJECTIVE[word]}"]
        if word == "diameter":
            forms += [f"a {value} diameter {obj}", f"a {obj} {value} in diameter"]
        text = rng.choice(forms)
        it.other.append(text)
        replace = rng.random() < 0.5
        parts = []
        for p, v, s in q["statements"]:
            if replace and (p, v, s) == target:
                continue
            parts.append(f"{p} = {v}")
        if rng.random() < 0.5:
            it.text = join(rng, q["prefix"], parts + [text])
        else:
            tails = [f" ({text})", f" Also, {text}."]
            if text.startswith("a "):
                tails += [f" The site has {text}.", f" Nearby is {text}.", f" It is fed by {text}."]
            it.text = join(rng, q["prefix"], parts) + rng.choice(tails)
        it.state_all(skip={target[2]} if replace else ())
        return it

    # -- places, relations, distributions, a number and a symbol

    def form_place(self, rng, q):
        it = Item("place", q)
        vals = Values(q)
        meanings = " ".join(i["meaning"] for i in self.m.inputs[q["key"]].values())
        kinds = []
        if not PLACE_DIST_CONFLICT.search(meanings):
            kinds += ["upstream", "away"]
        if not re.search(r"depth", meanings.replace("embedment depth", "")):
            kinds += ["depth"]
        cands = [st for st in self.scalars(q)]
        if not kinds or not cands:
            return None
        kind = rng.choice(kinds)
        place = value_text(vals.new_number(rng, "m"), "m")
        parts = [f"{p} = {v}" for p, v, _ in q["statements"]]
        if kind == "depth":
            # Something of another field, so that the depth cannot be the place of this capability's own result.
            topic = self.m.procs[q["key"]].get("topic")
            things = [e[0] for e in self.m.foreign(q["key"]) if e[4] == "output" and e[5] != topic]
            thing = rng.choice(things + ["velocity", "temperature"])
            text = rng.choice([f"The {thing} at a depth of {place} is wanted.", f"The {thing} {place} below the surface is "
                               f"also wanted.", f"Give the {thing} at a depth of {place} too."])
            it.text = join(rng, q["prefix"], parts) + " " + text
            it.other.append(place)
        else:
            k = rng.randrange(len(q["statements"]))
            p, v, s = q["statements"][k]
            if not is_scalar(v):
                return None
            if kind == "upstream":
                parts[k] = rng.choice([f"the {p} at {place} upstream is {v}", f"the {p}, measured {place} downstream, is {v}",
                                       f"the {p} at a point {place} from the inlet is {v}",
                                       f"the {p} at {place} from the left bank is {v}"])
            else:
                obj = rng.choice(["well", "gauge", "pier", "borehole", "manhole"])
                parts[k] = rng.choice([f"the {p} at the {obj} {place} away is {v}",
                                       f"the {p} at the {obj} {place} from here is {v}"])
            it.other.append(place)
            it.text = join(rng, q["prefix"], parts)
        it.state_all()
        return it

    def form_relation(self, rng, q):
        cands = self.scalars(q)
        if not cands:
            return None
        it = Item("relation", q)
        vals = Values(q)
        target = rng.choice(cands)
        others = [st for st in q["statements"] if st != target]
        if others and rng.random() < 0.4:
            ref = rng.choice(others)[0]
        else:
            entry = self.pick_foreign(rng, q, target[0])
            ref = entry[0] if entry else "critical depth"
        u = unit_of(target[1])
        value = value_text(vals.new_number(rng, u, number_of(target[1])), u)
        rel = rng.choice(RELATIONS)
        text = rng.choice([f"the {target[0]} is {value} {rel} the {ref}", f"{target[0]} = {value} {rel} the {ref}",
                           f"a {target[0]} {value} {rel} the {ref}"])
        return self.in_place_of(rng, it, q, target, text)

    def form_distribution(self, rng, q):
        cands = self.scalars(q)
        if not cands:
            return None
        it = Item("distribution", q)
        target = rng.choice(cands)
        dist = rng.choice(DISTRIBUTIONS)
        text = rng.choice([f"{target[0]} = {target[1]} {dist}", f"the {target[0]} is {target[1]} {dist}",
                           f"take the {target[0]} as {target[1]} {dist}"])
        return self.in_place_of(rng, it, q, target, text)

    def form_number_symbol(self, rng, q):
        cands = self.scalars(q)
        symbols = [s for s in self.m.symbols if s not in UNIT_LIKE and len(s) <= 6 and re.fullmatch(r"[A-Za-z]\w*", s)]
        if not cands:
            return None
        it = Item("number_symbol", q)
        target = rng.choice(cands)
        k = rng.choice(["0.5", "2", "1.5", "0.3", "3", "0.25", "1.2"])
        own = [s for _, _, s in q["statements"] if s != target[2] and s not in UNIT_LIKE]
        sym = rng.choice(own) if own and rng.random() < 0.4 else rng.choice(symbols)
        entry = self.pick_foreign(rng, q, target[0])
        ref = entry[0] if entry else "critical depth"
        forms = [f"{k} {sym}", f"{k} x {sym}", f"{k} times the {ref}", f"{k} {ref}"]
        try:
            float(f"{k}{sym}")  # "1.2E0" is a number, not 1.2 times E0
        except ValueError:
            forms.append(f"{k}{sym}")
        written = rng.choice(forms)
        text = rng.choice([f"{target[0]} = {written}", f"the {target[0]} is {written}", f"take the {target[0]} as {written}"])
        return self.in_place_of(rng, it, q, target, text)

    # -- lists

    def list_items(self, v):
        return parse_list(v)

    def write_list(self, rng, items, style):
        if style in ("and", "spaces") and not all(sf.split_value(x) for x in items):
            style = "bare"  # sight types and pipes keep their commas
        if style == "bare":
            return ", ".join(items)
        if style == "and":
            return ", ".join(items[:-1]) + " and " + items[-1] if len(items) > 1 else items[0]
        if style == "brackets":
            return "[" + ", ".join(items) + "]"
        if style == "parens":
            return "(" + ", ".join(items) + ")"
        if style == "spaces":
            return " ".join(items)
        if style == "semicolons":
            return "; ".join(items)
        return ", ".join(items)

    def scalar_text(self, rng, p, v):
        return rng.choice([f"{p} = {v}", f"{p} {v}", f"{p}: {v}", f"{p} is {v}"])

    def lists_in_sentence(self, rng, q, form, styles, unit_share, links, ends):
        """The documented question with each list written in one of `styles`, after one of `links`, its unit
        (the one its meaning counts in) after it in `unit_share` of the lists."""
        if not self.lists(q):
            return None
        it = Item(form, q)
        parts = []
        for p, v, s in q["statements"]:
            items = self.list_items(v)
            if items is None:
                parts.append(self.scalar_text(rng, p, v))
                continue
            u = self.list_unit(q, s) if rng.random() < unit_share else ""
            body = self.write_list(rng, items, rng.choice(styles))
            parts.append(rng.choice(links).format(P=p, L=body) + (f" {u}" if u else ""))
        it.text = join(rng, q["prefix"], parts, rng.choice(ends))
        it.state_all()
        return it

    def form_list_bare(self, rng, q):
        return self.lists_in_sentence(rng, q, "list_bare", ["bare", "bare", "and", "spaces"], 0.6,
                                      ["{P} {L}", "{P} of {L}", "{P} were {L}", "{P} = {L}"], [".", "", "?"])

    def form_list_brackets(self, rng, q):
        return self.lists_in_sentence(rng, q, "list_brackets", ["brackets", "parens"], 0.5,
                                      ["{P} = {L}", "{P} {L}", "{P}: {L}", "{P} of {L}"], ["."])

    def form_list_colon(self, rng, q):
        if not self.lists(q):
            return None
        it = Item("list_colon", q)
        title = self.m.title[q["key"]]
        parts = []
        for p, v, s in q["statements"]:
            items = self.list_items(v)
            if items is None:
                parts.append(f"{p}: {v}")
                continue
            u = self.list_unit(q, s)
            name = f"{p} ({u})" if u and rng.random() < 0.5 else p
            parts.append(f"{name}: " + self.write_list(rng, items, rng.choice(["bare", "and", "brackets"])))
        it.text = f"{title} - " + "; ".join(parts) + rng.choice([".", ""])
        it.state_all()
        return it

    def form_list_lines(self, rng, q):
        if not self.lists(q):
            return None
        it = Item("list_lines", q)
        title = self.m.title[q["key"]]
        lines = [rng.choice([title, title.capitalize() + ":", f"{title}?"])]
        for p, v, s in q["statements"]:
            items = self.list_items(v)
            if items is None:
                lines.append(rng.choice([f"{p}: {v}", f"- {p}: {v}", f"{p} = {v}"]))
                continue
            u = self.list_unit(q, s)
            name = f"{p} ({u})" if u and rng.random() < 0.6 else p
            style = rng.choice(["own_line", "one_per_line", "dashes", "inline_dash"])
            if style == "own_line":
                lines += [f"{name}:", ", ".join(items)]
            elif style == "one_per_line":
                lines += [f"{name}:"] + items
            elif style == "dashes":
                lines += [f"{name}:"] + [f"- {x}" for x in items]
            else:
                lines.append(f"- {name}: " + ", ".join(items))
        it.text = "\n".join(lines)
        it.state_all()
        return it

    def form_list_two_in_sentence(self, rng, q):
        ls = self.lists(q)
        if len(ls) < 2:
            return None
        it = Item("list_two_in_sentence", q)
        a, b = rng.sample(ls, 2)
        ua, ub = self.list_unit(q, a[2]), self.list_unit(q, b[2])
        ia, ib = self.list_items(a[1]), self.list_items(b[1])
        style = rng.choice(["brackets", "bare", "and"])
        wa, wb = self.write_list(rng, ia, style), self.write_list(rng, ib, style)
        ua, ub = (f" {ua}" if ua else ""), (f" {ub}" if ub else "")
        sentence = rng.choice([f"The {a[0]} were {wa}{ua} and the {b[0]} at those {a[0]} = {wb}{ub}",
                               f"The {a[0]} were {wa}{ua} and the {b[0]} were {wb}{ub}",
                               f"{a[0]} of {wa}{ua} and {b[0]} of {wb}{ub}",
                               f"with {a[0]} {wa}{ua} and {b[0]} {wb}{ub}"])
        rest = [self.scalar_text(rng, p, v) if self.list_items(v) is None else f"{p} = {v}"
                for p, v, s in q["statements"] if (p, v, s) not in (a, b)]
        it.text = self.m.title[q["key"]].capitalize() + ". " + sentence + "." + (
            " " + "; ".join(rest) + "." if rest else "")
        it.state_all()
        return it

    def form_list_respectively(self, rng, q):
        ls = self.lists(q)
        pairs = [(a, b) for a in ls for b in ls if a != b and len(self.list_items(a[1])) == len(self.list_items(b[1]))]
        scal = self.scalars(q)
        if not pairs and len(scal) < 2:
            return None
        it = Item("list_respectively", q)
        if pairs and (len(scal) < 2 or rng.random() < 0.6):
            a, b = rng.choice(pairs)
            ia, ib = self.list_items(a[1]), self.list_items(b[1])
            ua, ub = self.list_unit(q, a[2]), self.list_unit(q, b[2])
            ua, ub = (f" {ua}" if ua else ""), (f" {ub}" if ub else "")
            sentence = rng.choice([
                f"the {a[0]} and {b[0]} are [{', '.join(ia)}]{ua} and [{', '.join(ib)}]{ub} respectively",
                f"the {a[0]} and the {b[0]} were {', '.join(ia[:-1])} and {ia[-1]}{ua} and "
                f"{', '.join(ib[:-1])} and {ib[-1]}{ub}, respectively"])
            used = (a, b)
        else:
            a, b = rng.sample(scal, 2)
            sentence = f"the {a[0]} and the {b[0]} are {a[1]} and {b[1]} respectively"
            used = (a, b)
        rest = [f"{p} = {v}" for p, v, s in q["statements"] if (p, v, s) not in used]
        it.text = q["prefix"] + ", ".join(rest + [sentence]) + "."
        it.state_all()
        return it

    # -- labels, parts, verbs

    def form_item_labels(self, rng, q):
        it = Item("item_labels", q)
        pattern = rng.choice(LABELS)
        start = rng.choice([1, 1, 2])
        parts = []
        for k, (p, v, s) in enumerate(q["statements"]):
            n = k + start
            label = pattern.format(k=n, a="abcdefghij"[n - 1], r=ROMAN[n - 1])
            parts.append(f"{label} " + rng.choice([f"{p} {v}", f"{p} = {v}", f"{p}: {v}", f"the {p} is {v}"]))
        sep = rng.choice([" ", "\n", "; ", ", "])
        title = self.m.title[q["key"]]
        it.text = rng.choice([f"{title}: " + sep.join(parts), f"{title}\n" + "\n".join(parts),
                              q["prefix"] + sep.join(parts) + "."])
        it.state_all()
        return it

    def form_exam_parts(self, rng, q):
        cands = [st for st in self.scalars(q) if number_of(st[1]) is not None]
        if not cands:
            return None
        it = Item("exam_parts", q)
        vals = Values(q)
        target = rng.choice(cands)
        u = unit_of(target[1])
        new = value_text(vals.new_number(rng, u, number_of(target[1])), u)
        lacks = rng.random() < 0.35 and len(q["statements"]) > 1
        parts = [f"{p} = {v}" for p, v, s in q["statements"] if not (lacks and (p, v, s) == target)]
        out = rng.choice(self.outputs(q))
        la, lb = rng.choice([("(a)", "(b)"), ("a)", "b)"), ("(i)", "(ii)"), ("Part (a):", "Part (b):"), ("a.", "b.")])
        first = join(rng, q["prefix"], parts) + f" Find the {out}."
        second = rng.choice([f"What if the {target[0]} were {new}?", f"Repeat the first part with a {target[0]} of {new}.",
                             f"How does the {out} change when the {target[0]} is {new}?",
                             f"Find it again for {target[0]} = {new}.", f"Now take the {target[0]} as {new}."])
        it.text = f"{la} {first} {lb} {second}"
        it.other.append(new)
        it.state_all(skip={target[2]} if lacks else ())
        return it

    OBJECT_FORMS = [(r"wall height|height of the wall", "a {V} high wall", 0),
                    (r"footing width|strip width", "a {V} wide footing", 2),
                    (r"channel width", "a {V} wide channel", 1), (r"^bottom width", "a {V} wide channel", 1),
                    (r"pipe diameter", "a {V} diameter pipe", 1), (r"pipe length", "a {V} long pipe", 1),
                    (r"layer thickness", "a {V} thick clay layer", 9)]

    def form_verb_after_value(self, rng, q):
        it = Item("verb_after_value", q)
        meanings = {s: self.m.inputs[q["key"]][s]["meaning"] for _, _, s in q["statements"]}
        parts = []
        object_done = False
        for p, v, s in q["statements"]:
            verb_forms = rng.choice(VERBS)
            verb = rng.choice(verb_forms[1:4])
            compl = rng.choice(verb_forms[4])
            shaped = [(pat, f, vi) for pat, f, vi in self.OBJECT_FORMS if re.search(pat, meanings[s])]
            if shaped and is_scalar(v) and not object_done:
                pat, f, vi = shaped[0]
                vf = VERBS[vi]
                parts.append(f.format(V=v) + f" {rng.choice(vf[1:4])} {rng.choice(vf[4])}")
                object_done = True
            elif is_scalar(v) and rng.random() < 0.6:
                parts.append(rng.choice([f"a {p} of {v} {verb} {compl}", f"the {p} is {v} {verb} {compl}",
                                         f"{p} {v} {verb} {compl}"]))
            else:
                parts.append(f"{p} = {v}")
        it.text = join(rng, q["prefix"], parts)
        it.state_all()
        return it


FORMS = ["plain", "terse", "unit_brackets", "program_units", "abbreviated_object", "verb_before_name",
         "value_before_name", "other_name_added", "other_name_replace", "other_object", "place", "relation",
         "distribution", "number_symbol", "list_bare", "list_brackets", "list_colon", "list_lines",
         "list_two_in_sentence", "list_respectively", "item_labels", "exam_parts", "verb_after_value"]


def generate(gen, count, seed):
    """`count` questions, the forms taken in turn, each from a documented question it can be written from."""
    rng = random.Random(seed)
    items = []
    keys = sorted(gen.by_key)
    k = 0
    while len(items) < count:
        name, make = gen.forms[k % len(gen.forms)]
        k += 1
        for _ in range(60):
            # Capabilities in turn first, so that every one is asked in every form it can be written in.
            q = rng.choice(gen.by_key[rng.choice(keys)])
            it = make(rng, q)
            if it is not None:
                items.append(it)
                break
        if k > 50 * count:
            break
    return items


# [SECTION] Judging


def same_value(read, truth):
    """Whether a value a reply places is the stated one (SI, relative 1e-9)."""
    got = to_si(read)
    if isinstance(truth, list) or isinstance(got, list):
        return isinstance(got, list) and isinstance(truth, list) and len(got) == len(truth) and all(
            same_value(a, b) for a, b in zip(got, truth))
    if isinstance(truth, (int, float)) and not isinstance(truth, bool):
        return isinstance(got, float) and math.isclose(got, float(truth), rel_tol=1e-9, abs_tol=1e-300)
    if isinstance(truth, str):
        return isinstance(got, str) and " ".join(got.replace(",", " , ").split()) == \
            " ".join(truth.replace(",", " , ").split())
    return False


def judge(it, reply):
    """(on the capability, [symbols placed as stated], [symbols placed wrong], SOLVED with a wrong value)."""
    if reply is None or reply.get("capability") != it.key or not isinstance(reply.get("inputs"), dict):
        return False, [], [], False
    right, wrong = [], []
    for s, v in reply["inputs"].items():
        (right if s in it.stated and same_value(v, it.stated[s]) else wrong).append(s)
    return True, right, wrong, reply.get("outcome") == "SOLVED" and bool(wrong)


def new_tally():
    return dict(questions=0, stated=0, right=0, wrong=0, solved=0, solved_bad=0, elsewhere=0, crashes=0)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("solver")
    ap.add_argument("model")
    ap.add_argument("--count", type=int, default=20000)
    ap.add_argument("--seed", type=int, default=146)
    ap.add_argument("--show", type=int, default=0, help="print up to N failing questions of each form")
    ap.add_argument("--save")
    ap.add_argument("--compare")
    ap.add_argument("--forms", help="only these forms (comma separated)")
    args = ap.parse_args()
    with open(args.model, encoding="utf-8") as f:
        model = json.load(f)
    questions = documented_all(model)
    gen = Generator(model, questions)
    if args.forms:
        gen.forms = [(n, f) for n, f in gen.forms if n in args.forms.split(",")]
    items = generate(gen, args.count, args.seed)
    asked = ask_robust(args.solver, [{"ask": it.text} for it in items])
    total, by_form, record, shown = new_tally(), {}, {}, {}
    for idx, (it, reply) in enumerate(zip(items, asked["replies"])):
        t = by_form.setdefault(it.form, new_tally())
        on, right, wrong, bad = judge(it, reply)
        for tally in (total, t):
            tally["questions"] += 1
            tally["stated"] += len(it.stated)
            tally["right"] += len(right)
            tally["wrong"] += len(wrong)
            tally["solved"] += bool(reply) and reply.get("outcome") == "SOLVED"
            tally["solved_bad"] += bad
            tally["elsewhere"] += reply is not None and not on
            tally["crashes"] += reply is None
        record[it.text] = [it.form, len(right), len(wrong), int(bad)]
        failing = reply is None or wrong
        if failing and shown.get(it.form, 0) < args.show:
            shown[it.form] = shown.get(it.form, 0) + 1
            got = "CRASH" if reply is None else f"{reply.get('outcome')} {json.dumps(reply.get('inputs'))}"
            print(f"--- [{it.form}] {it.key}: {it.text!r}\n    stated {json.dumps(it.stated)}; other {it.other}\n"
                  f"    got {got}; wrong {wrong}")
    keys = {it.key for it in items}
    print(f"{total['questions']} questions over {len(keys)} capabilities ({len(questions)} documented questions); "
          f"{total['stated']} stated values, {total['right']} placed as stated, {total['wrong']} values placed wrong "
          f"({100.0 * total['wrong'] / max(1, total['stated']):.3f} % of the stated); {total['solved']} SOLVED, "
          f"{total['solved_bad']} SOLVED using a value not stated for that input; {total['elsewhere']} read as "
          f"another capability; {asked['crashes']} crashes; slowest reply {asked['slowest']:.3f} s"
          + (f": {items[asked['slowest_index']].text!r}" if asked["slowest_index"] is not None else ""))
    print(f"{'form':24} {'questions':>9} {'stated':>7} {'placed':>7} {'wrong':>6} {'SOLVED':>7} {'bad':>5} "
          f"{'elsewhere':>9} {'crash':>5}")
    for name in FORMS:
        if name in by_form:
            t = by_form[name]
            print(f"{name:24} {t['questions']:9} {t['stated']:7} {t['right']:7} {t['wrong']:6} {t['solved']:7} "
                  f"{t['solved_bad']:5} {t['elsewhere']:9} {t['crashes']:5}")
    if args.save:
        with open(args.save, "w", encoding="utf-8") as f:
            json.dump({"counts": total, "forms": by_form, "slowest": asked["slowest"], "questions": record}, f,
                      ensure_ascii=False)
    if args.compare:
        with open(args.compare, encoding="utf-8") as f:
            before = json.load(f)
        print(f"by form, {args.compare} -> now (placed as stated / wrong / SOLVED with a value not stated):")
        for name in FORMS:
            b, n = before["forms"].get(name), by_form.get(name)
            if b and n:
                print(f"    {name:24} {b['right']:6} -> {n['right']:6}   {b['wrong']:5} -> {n['wrong']:5}   "
                      f"{b['solved_bad']:4} -> {n['solved_bad']:4}")
        worse = [(t, r) for t, r in record.items() if t in before["questions"]
                 and (r[1] < before["questions"][t][1] or r[2] > before["questions"][t][2])]
        print(f"questions that place fewer values as stated or more wrong than in {args.compare}: {len(worse)}")
        for t, r in worse[:max(args.show, 20)]:
            print(f"    [{r[0]}] {t!r}: placed {before['questions'][t][1]} -> {r[1]}, wrong {before['questions'][t][2]} -> {r[2]}")
    sys.exit(1 if total["solved_bad"] else 0)


if __name__ == "__main__":
    main()
