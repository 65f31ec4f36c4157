#!/usr/bin/env python3
"""Generated questions where one word of a statement decides whose value it is.

    python3 accounting_forms.py MODEL_JSON CIVIL_SOLVE [CIVIL_SOLVE ...] [--count N] [--seed S] [--show N]
                                [--forms a,b] [--inc FILE --sample N] [--save FILE]

Each question is a solved documented question of the model data (MODEL_JSON,
the assembled civil_model.json of a build), its statements found as
question_forms finds them, with one statement (the target) written in one
form of many, or a statement said of something else added beside them:

  own forms     the input's own thing named with a part the input measures
                at ("the canal bed width", "the orifice throat diameter"),
                by another name a user gives it ("the headrace canal", "the
                rising main", "the clay stratum"), "in diameter", "has a ...
                of", "this canal", "the same canal", what it holds ("the
                water depth", "the depth of water", "the water head"), "for a
                6 m high wall", the thing first of a pair "respectively" or
                in order, and pointers back to the thing itself ("The canal,
                whose width is ...", "...; its width is ...", "It is ... wide",
                "The canal, which is ... wide, ...")
  other forms   a pointer back to another thing ("The road, whose width is
                ... , crosses the canal", "Unlike the tank, whose ...", "A
                footpath runs along the canal; its width is ...", "The wall
                stands beside the canal. It is ... wide.", "The pond, which is
                ... wide, feeds the canal"), another thing of the same kind
                ("The drain, whose width is 2 m, joins the channel"), a pair
                with another thing second, "respectively" or in order, a
                measure in brackets after another thing's noun, another
                thing's value in an "if" clause, a relation after the value
                ("from the left bank", "below the crest", "10% of n", "D minus
                0.2 m", "twice b"), a quantity the model does not name ("the
                coefficient of velocity", "the velocity head", "the recovery
                time", "the base friction angle") or an input's name with a
                word that makes it another quantity ("the depth at critical
                flow", "the tailwater depth"), a place another than the
                input's ("the initial effective stress at the top of the clay"
                against "at mid-depth"), and a label ("Table 2.1", "Figure
                3.4", "Eq. 5.2", "Example 7")

The words of things and their other names are this script's own tables
(things_forms' and those below), written from the meanings, never from the
reader's data or code.

Every question goes to each CIVIL_SOLVE ({"ask": ...} a line) and each reply
on the question's capability is judged as things_forms judges it: a value
placed is right when it is the one the text states for that input (SI,
relative 1e-9), wrong otherwise; a value said of something else must reach no
input. Prints, for each reader side by side, the counts (stated values placed
right, placed wrong, SOLVED with a value wrong, SOLVED with a value said of
something else, crashes, the slowest reply) and, per form, the statements
placed right (own forms) or the values said of something else placed (other
forms). --save writes each question's verdict for the first reader; --inc a
seeded sample as the table of civil_accounting_test.cpp. Exit status 1 when
the first reader SOLVED an answer with a value said of something else.
"""

import argparse
import json
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import question_forms as qf  # noqa: E402
import things_forms as tf  # noqa: E402

# [SECTION] Tables of words, written from the meanings

# (thing group, what the input measures) -> parts of the thing a user names the measure at.
PARTS = {("channel", "width"): ["bed", "bottom", "base"], ("weir", "length"): ["crest"], ("weir", "width"): ["crest"],
         ("orifice", "diameter"): ["throat"], ("pipe", "diameter"): ["internal", "inside", "bore"]}
# Other names users give a capability's thing, by its first word in things_forms' tables.
OTHER_NAMES = {
    "channel": ["headrace canal", "tailrace", "feeder canal", "aqueduct", "headrace", "irrigation canal",
                "drainage ditch", "lined canal", "main canal", "spillway channel"],
    "pipe": ["rising main", "trunk main", "penstock", "water main", "force main", "pipeline"],
    "clay": ["clay stratum", "stratum", "clay bed", "compressible layer"],
    "soil": ["subsoil", "ground", "soil deposit"],
    "weir": ["measuring weir", "gauging weir"],
    "catchment": ["drainage basin", "river basin", "drainage area"],
}
# Verbs one thing does to another.
RELATING = ["joins", "crosses", "runs beside", "feeds", "drains into", "passes under", "lies next to"]
# Relations written after a value that make it a measure from something else.
AFTER = ["from the left bank", "from the inlet", "below the crest", "above the bed", "from the wall",
         "downstream of the gate", "upstream of the bridge", "beyond the outlet", "from the centreline",
         "below the ground surface"]
# Quantities the model does not name, by the kind of the input they stand beside.
UNNAMED = {
    "number": ["coefficient of velocity", "coefficient of contraction", "Poisson's ratio", "factor of safety against sliding",
               "Froude number of the approach flow", "safety margin"],
    "length": ["velocity head", "freeboard", "tailwater depth", "jet diameter", "depth of cover", "bank height",
               "depth at critical flow", "pressure head at the outlet", "scour depth"],
    "stress": ["pore water pressure", "base contact pressure", "shear strength at the base", "tyre pressure"],
    "unit_weight": ["unit weight of the concrete", "unit weight of the wall"],
    "flow_rate": ["seepage loss", "overflow", "peak inflow of last year", "pump capacity"],
    "time": ["recovery time", "lag time", "time to peak", "duration of the survey"],
    "angle": ["base friction angle", "angle of the wall back", "angle of the approach road"],
}
LABELS = ["From Table {a}.{b}, the values are typical.", "See Figure {a}.{b}.", "Use Eq. {a}.{b}.",
          "This is Example {k} of Chapter {a}.", "Refer to Section {a}.{b} of the report.",
          "The data come from Table {a}.{b}."]
HOLD = {"y": ["water depth", "depth of water"], "h": ["water head", "head of water"], "H": ["water head", "head of water"]}


def group_of(word):
    for g, ws in (("channel", tf.CHANNEL), ("pipe", tf.PIPE + tf.MAIN), ("clay", tf.CLAY), ("soil", tf.SOIL),
                  ("catchment", tf.CATCHMENT)):
        if word in ws:
            return g
    return word


def measure_of_name(n):
    return tf.measure_of(n)


# [SECTION] Questions


class Gen(tf.Gen):
    def __init__(self, model, questions):
        super().__init__(model, questions)
        self.forms = [(n, getattr(self, "f_" + n)) for n in FORMS]

    # -- own forms: the target must be placed

    def _own_thing(self, rng, q, form, make, need_measure=False, sentence=False, thing=None):
        st = self.pick(rng, q, need_thing=True, need_measure=need_measure)
        if not st:
            return None
        p, v, s = st
        t = thing(rng, q, s) if thing else rng.choice(tf.THINGS[q["key"]][s])
        if t is None:
            return None
        n = tf.bare_name(p, q["key"])
        m = measure_of_name(n)
        text = make(rng, t, n, v, tf.ADJECTIVE.get(m or "", ""), m, s)
        if text is None:
            return None
        it = self.start(form, q)
        it.target = s
        if sentence:
            self.write(rng, it, q, None, st)
            it.text += " " + text[0].upper() + text[1:]
            if not it.text.endswith("."):
                it.text += "."
            return it
        return self.write(rng, it, q, text, st)

    def f_own_part(self, rng, q):
        def make(rng, t, n, v, a, m, s):
            parts = PARTS.get((group_of(t), m))
            if not parts:
                return None
            return f"the {t} {rng.choice(parts)} {m} is {v}"
        return self._own_thing(rng, q, "own_part", make, need_measure=True)

    def f_own_other_name(self, rng, q):
        def thing(rng, q, s):
            names = OTHER_NAMES.get(group_of(tf.THINGS[q["key"]][s][0]))
            return rng.choice(names) if names else None

        def make(rng, t, n, v, a, m, s):
            forms = [f"the {t}'s {n} is {v}", f"the {n} of the {t} is {v}"]
            if a and " " not in a:
                forms.append(f"the {t} is {v} {a}")
            return rng.choice(forms)
        return self._own_thing(rng, q, "own_other_name", make, thing=thing, sentence=True)

    def f_own_in_diameter(self, rng, q):
        def make(rng, t, n, v, a, m, s):
            return f"the {t} is {v} in diameter" if m == "diameter" else None
        return self._own_thing(rng, q, "own_in_diameter", make, need_measure=True, sentence=True)

    def f_own_has_a(self, rng, q):
        return self._own_thing(rng, q, "own_has_a", lambda rng, t, n, v, a, m, s: f"the {t} has {tf.article(n)} {n} of {v}",
                               sentence=True)

    def f_own_this(self, rng, q):
        def make(rng, t, n, v, a, m, s):
            if a and " " not in a and rng.random() < 0.5:
                return f"this {t} is {v} {a}"
            return f"this {t} has {tf.article(n)} {n} of {v}"
        return self._own_thing(rng, q, "own_this", make, sentence=True)

    def f_own_same(self, rng, q):
        st = self.pick(rng, q, need_thing=True, need_measure=True)
        if not st:
            return None
        p, v, s = st
        t = rng.choice(tf.THINGS[q["key"]][s])
        n = tf.bare_name(p, q["key"])
        a = tf.ADJECTIVE.get(measure_of_name(n) or "", "")
        if not a or " " in a:
            return None
        it = self.start("own_same", q)
        it.target = s
        self.write(rng, it, q, None, st)
        it.text = f"Consider {tf.article(t)} {t}. The same {t} is {v} {a}. " + it.text
        return it

    def f_own_holds(self, rng, q):
        def make(rng, t, n, v, a, m, s):
            names = HOLD.get(s)
            if not names or not (m in ("depth",) or "head" in n):
                return None
            return f"the {rng.choice(names)} is {v}"
        return self._own_thing(rng, q, "own_holds", make)

    def f_own_for_measure(self, rng, q):
        def make(rng, t, n, v, a, m, s):
            if not a or " " in a:
                return None
            return f"For {tf.article(v)} {v} {a} {t}:"
        st = self.pick(rng, q, need_thing=True, need_measure=True)
        if not st:
            return None
        p, v, s = st
        t = rng.choice(tf.THINGS[q["key"]][s])
        text = make(rng, t, None, v, tf.ADJECTIVE.get(measure_of_name(tf.bare_name(p, q["key"])) or "", ""), None, s)
        if text is None:
            return None
        it = self.start("own_for_measure", q)
        it.target = s
        self.write(rng, it, q, None, st)
        it.text = text + " " + it.text
        return it

    def f_own_respectively(self, rng, q):
        return self._pair(rng, q, "own_respectively", own_first=rng.random() < 0.5, respectively=True)

    def f_own_pair_in_order(self, rng, q):
        return self._pair(rng, q, "own_pair_in_order", own_first=True, respectively=False)

    def _pair(self, rng, q, form, own_first, respectively):
        st = self.pick(rng, q, need_thing=True, need_measure=True)
        if not st:
            return None
        p, v, s = st
        t = rng.choice(tf.THINGS[q["key"]][s])
        n = tf.bare_name(p, q["key"])
        m = measure_of_name(n)
        a = tf.ADJECTIVE.get(m or "", "")
        others = tf.other_things(q["key"])
        if not others or not a:
            return None
        o = rng.choice(others)
        it = self.start(form, q)
        it.target = s
        other = self.other_value(rng, q, st)
        things = (t, o) if own_first else (o, t)
        values = (v, other) if own_first else (other, v)
        tail = " respectively" if respectively else ""
        if rng.random() < 0.5 and " " not in a:
            text = f"The {things[0]} and the {things[1]} are {values[0]} and {values[1]} {a}{tail}."
        else:
            plural = {"thickness": "thicknesses", "height": "heights", "width": "widths", "depth": "depths",
                      "length": "lengths", "diameter": "diameters", "radius": "radii", "distance": "distances"}.get(m, m + "s")
            text = f"The {things[0]} and the {things[1]} have {plural} of {values[0]} and {values[1]}{tail}."
        self.add_other(it, f"the {o}'s {m}", other)
        self.write(rng, it, q, None, st)
        it.text = text + " " + it.text
        return it

    def _pointer_own(self, rng, q, form, make, need_measure=False):
        st = self.pick(rng, q, need_thing=True, need_measure=need_measure)
        if not st:
            return None
        p, v, s = st
        t = rng.choice(tf.THINGS[q["key"]][s])
        n = tf.bare_name(p, q["key"])
        a = tf.ADJECTIVE.get(measure_of_name(n) or "", "")
        if need_measure and (not a or " " in a):
            return None
        text = make(t, n, v, a)
        it = self.start(form, q)
        it.target = s
        self.write(rng, it, q, None, st)
        it.text = text + " " + it.text
        return it

    def f_own_whose(self, rng, q):
        return self._pointer_own(rng, q, "own_whose", lambda t, n, v, a: f"The {t}, whose {n} is {v}, is shown in the sketch.")

    def f_own_its(self, rng, q):
        return self._pointer_own(rng, q, "own_its", lambda t, n, v, a: f"Consider the {t}; its {n} is {v}.")

    def f_own_it(self, rng, q):
        return self._pointer_own(rng, q, "own_it", lambda t, n, v, a: f"The {t} is shown in the sketch. It is {v} {a}.",
                                 need_measure=True)

    def f_own_which(self, rng, q):
        return self._pointer_own(rng, q, "own_which", lambda t, n, v, a: f"The {t}, which is {v} {a}, is straight.",
                                 need_measure=True)

    # -- other forms: the value said of something else must reach no input

    def _another(self, rng, q, form, make, need_measure=False, same_kind=False, whole=False):
        """A sentence said of another thing (or quantity), before or after the question; in the target's place
        (the input then stated nowhere) or beside it."""
        st = self.pick(rng, q, need_thing=same_kind, need_measure=need_measure)
        if not st:
            return None
        p, v, s = st
        things = tf.THINGS.get(q["key"], {}).get(s)
        n = tf.bare_name(p, q["key"]) if things else p
        m = measure_of_name(n)
        a = tf.ADJECTIVE.get(m or "", "")
        if need_measure and (not a or " " in a):
            return None
        own = rng.choice(things) if things else "site"
        if same_kind:
            kin = [w for w in (tf.CHANNEL + ["drain", "race"] if group_of(own) == "channel" else
                               tf.PIPE if group_of(own) == "pipe" else []) if w != own and w != things[0]]
            if not kin:
                return None
            own = things[0]
            o = rng.choice(kin)
        else:
            others = tf.other_things(q["key"])
            if not others:
                return None
            o = rng.choice(others)
        it = self.start(form, q)
        value = self.other_value(rng, q, st)
        text = make(rng, o, own, n, value, a, st)
        if text is None:
            return None
        self.add_other(it, text, value)
        replace = rng.random() < 0.5
        if whole:
            before, after = [], [text]
        else:
            before, after = ([text], []) if rng.random() < 0.6 else ([], [text])
        if replace:
            return self.write(rng, it, q, None, st, before, [], after, skip_target=True)
        return self.write(rng, it, q, None, None, before, [], after)

    def f_ptr_whose(self, rng, q):
        return self._another(rng, q, "ptr_whose",
                             lambda rng, o, t, n, v, a, st: f"The {o}, whose {n} is {v}, {rng.choice(RELATING)} the {t}.")

    def f_ptr_unlike(self, rng, q):
        return self._another(rng, q, "ptr_unlike",
                             lambda rng, o, t, n, v, a, st: f"Unlike the {o}, whose {n} is {v}, the {t} is new.")

    def f_ptr_which(self, rng, q):
        return self._another(rng, q, "ptr_which",
                             lambda rng, o, t, n, v, a, st: f"The {o}, which is {v} {a}, {rng.choice(RELATING)} the {t}.",
                             need_measure=True)

    def f_ptr_its(self, rng, q):
        return self._another(rng, q, "ptr_its",
                             lambda rng, o, t, n, v, a, st: f"A {o} {rng.choice(RELATING)} the {t}; its {n} is {v}.")

    def f_ptr_it(self, rng, q):
        return self._another(rng, q, "ptr_it",
                             lambda rng, o, t, n, v, a, st: f"The {o} {rng.choice(RELATING)} the {t}. It is {v} {a}.",
                             need_measure=True)

    def f_ptr_same_kind(self, rng, q):
        return self._another(rng, q, "ptr_same_kind",
                             lambda rng, o, t, n, v, a, st: f"The {o}, whose {n} is {v}, {rng.choice(RELATING)} the {t}.",
                             same_kind=True)

    def f_other_pair(self, rng, q):
        """The other thing first of a pair, in order or 'respectively': the second value is the own thing's."""
        it = self._pair(rng, q, "other_pair", own_first=False, respectively=rng.random() < 0.5)
        return it

    def f_other_brackets(self, rng, q):
        return self._another(rng, q, "other_brackets",
                             lambda rng, o, t, n, v, a, st: f"The {t} runs beside a {o} ({v} {a}).",
                             need_measure=True)

    def f_other_if(self, rng, q):
        return self._another(rng, q, "other_if",
                             lambda rng, o, t, n, v, a, st: f"What changes if the {o}'s {n} is {v}?", whole=True)

    def f_relation_after(self, rng, q):
        def make(rng, o, t, n, v, a, st):
            # (Never the relation the input's own meaning writes: "below the surface" of a depth below it.)
            meaning = self.m.inputs[q["key"]][st[2]]["meaning"].split()
            after = [x for x in AFTER if x.split()[0] not in meaning]
            return f"The {n} was measured at {v} {rng.choice(after)}." if after else None
        return self._another(rng, q, "relation_after", make)

    def f_relation_of(self, rng, q):
        """The value as a share, multiple or difference of another quantity ('10% of n', 'D minus 0.2 m')."""
        st = self.pick(rng, q)
        if not st:
            return None
        p, v, s = st
        syms = [x for x in q["inputs"] if x != s]
        if not syms:
            return None
        other = rng.choice(syms)
        it = self.start("relation_of", q)
        unit = qf.unit_of(v)
        val = self.other_value(rng, q, st)
        pct = qf.Values(q).new_number(rng, "%", 10)
        text = rng.choice([f"{s} = {pct}% of {other}", f"the {p} is {other} minus {val}", f"the {p} is {val} less than {other}",
                           f"{s} = {other} + {val}", f"the {p} is twice {other}" if not unit else f"{s} = {other} - {val}"])
        self.add_other(it, text, val if "%" not in text else pct)
        if "%" in text:
            it.other_si.append(float(pct) / 100)
        return self.write(rng, it, q, None, st, [], [text], [], skip_target=True)

    def f_unnamed(self, rng, q):
        """A quantity the model does not name, of the target's kind."""
        st = self.pick(rng, q)
        if not st:
            return None
        p, v, s = st
        kind = self.kind(q, s)
        meaning = self.m.inputs[q["key"]][s]["meaning"]
        if "degrees" in meaning:
            kind = "angle"
        names = UNNAMED.get(kind)
        if not names:
            return None
        name = rng.choice(names)
        words = tf.qf.word_set(name)
        for sym, inp in self.m.inputs[q["key"]].items():
            if words <= tf.qf.word_set(inp["meaning"]):
                return None
        it = self.start("unnamed", q)
        value = self.other_value(rng, q, st)
        text = rng.choice([f"the {name} is {value}", f"the {name} was measured at {value}", f"{tf.article(name)} {name} of {value}"])
        self.add_other(it, text, value)
        replace = rng.random() < 0.5
        if replace:
            return self.write(rng, it, q, None, st, [], [text], [], skip_target=True)
        return self.write(rng, it, q, None, None, [], [text], [])

    def f_other_place(self, rng, q):
        """An input measured at a place, stated at another place."""
        st = None
        for cand in rng.sample(self.scalar_targets(q), len(self.scalar_targets(q))):
            meaning = self.m.inputs[q["key"]][cand[2]]["meaning"]
            if re.search(r"\bat (mid-depth|the top of the clay)", meaning):
                st = cand
                break
        if not st:
            return None
        p, v, s = st
        meaning = self.m.inputs[q["key"]][s]["meaning"]
        name = re.sub(r"\s*\bat (mid-depth|the top of the clay).*$", "", meaning)
        place = "at the top of the clay" if "mid-depth" in meaning else "at mid-depth"
        it = self.start("other_place", q)
        value = self.other_value(rng, q, st)
        text = f"the {name} {place} is {value}"
        self.add_other(it, text, value)
        return self.write(rng, it, q, None, st, [], [text], [], skip_target=True)

    def f_label(self, rng, q):
        it = self.start("label", q)
        a, b, k = rng.randint(1, 9), rng.randint(1, 9), rng.randint(2, 40)
        text = rng.choice(LABELS).format(a=a, b=b, k=k)
        it.other.append(text)
        it.other_si += [float(f"{a}.{b}"), float(a), float(b), float(k)]
        self.write(rng, it, q, None, None)
        it.text = (text + " " + it.text) if rng.random() < 0.5 else (it.text + " " + text)
        return it


FORMS = ["own_part", "own_other_name", "own_in_diameter", "own_has_a", "own_this", "own_same", "own_holds",
         "own_for_measure", "own_respectively", "own_pair_in_order", "own_whose", "own_its", "own_it", "own_which",
         "ptr_whose", "ptr_unlike", "ptr_which", "ptr_its", "ptr_it", "ptr_same_kind", "other_pair", "other_brackets",
         "other_if", "relation_after", "relation_of", "unnamed", "other_place", "label"]
OWN_FORMS = {f for f in FORMS if f.startswith("own_")} | {"other_pair"}
tf.OTHER_FORMS = {f for f in FORMS if f not in OWN_FORMS} - {"label"}


def judge(it, reply):
    """things_forms' verdict, a label's number counted as a value said of something else."""
    right, wrong, target, other_placed, solved_wrong, solved_other = tf.judge(it, reply)
    if it.form == "label" and wrong:
        other_placed = True
        solved_other = solved_other or (reply or {}).get("outcome") == "SOLVED"
    return right, wrong, target, other_placed, solved_wrong, solved_other


def generate(gen, count, seed):
    rng = random.Random(seed)
    keys = sorted(gen.by_key)
    items, k = [], 0
    while len(items) < count and k < 80 * count:
        name, make = gen.forms[k % len(gen.forms)]
        k += 1
        for _ in range(60):
            gen._current = None
            it = make(rng, rng.choice(gen.by_key[rng.choice(keys)]))
            if it is not None:
                items.append(it)
                break
    return items


def run(binary, items):
    asked = qf.ask_robust(binary, [{"ask": it.text} for it in items])
    return asked, [judge(it, r) for it, r in zip(items, asked["replies"])]


def write_inc(path, items, verdicts):
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Generated by accounting_forms.py --inc: form, key, question, stated inputs in SI, values said of\n"
                "// something else in SI, the target input (\"\" for none) and whether the reader placed it when the\n"
                "// table was written.\n")
        for it, v in zip(items, verdicts):
            stated = json.dumps({s: (x if not isinstance(x, int) or isinstance(x, bool) else float(x))
                                 for s, x in it.stated.items()})
            others = json.dumps([x for x in it.other_si if isinstance(x, float)])
            f.write(f'{{"{it.form}", "{it.key}", R"af({it.text})af", R"af({stated})af", R"af({others})af", '
                    f'"{it.target or ""}", {"true" if v[2] else "false"}}},\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("model")
    ap.add_argument("solvers", nargs="+")
    ap.add_argument("--count", type=int, default=20000)
    ap.add_argument("--seed", type=int, default=162)
    ap.add_argument("--show", type=int, default=0)
    ap.add_argument("--forms")
    ap.add_argument("--inc")
    ap.add_argument("--sample", type=int, default=200)
    ap.add_argument("--save")
    a = ap.parse_args()
    with open(a.model, encoding="utf-8") as f:
        model = json.load(f)
    questions = qf.documented_all(model)
    gen = Gen(model, questions)
    if a.forms:
        gen.forms = [(n, fn) for n, fn in gen.forms if n in a.forms.split(",")]
    if a.inc:
        items = generate(gen, a.sample, a.seed)
        _, verdicts = run(a.solvers[0], items)
        write_inc(a.inc, items, verdicts)
        print(f"wrote {len(items)} questions to {a.inc}")
        return
    items = generate(gen, a.count, a.seed)
    results = [(s, *run(s, items)) for s in a.solvers]
    print(f"{len(items)} questions over {len({it.key for it in items})} capabilities, "
          f"{sum(len(it.stated) for it in items)} stated values, {sum(len(it.other) for it in items)} said of others")
    for s, asked, vs in results:
        print(f"{s}: placed right {sum(len(v[0]) for v in vs)}, placed wrong {sum(len(v[1]) for v in vs)}, "
              f"SOLVED with a value wrong {sum(v[4] for v in vs)}, SOLVED with a value said of something else "
              f"{sum(v[5] for v in vs)}, crashes {asked['crashes']}, slowest {asked['slowest']:.3f} s")
    print("per form: target placed right (own forms) or a value said of something else placed (other forms) / "
          "questions with a value wrong")
    print(f"{'form':20} {'n':>6}" + "".join(f" {'reader ' + str(k + 1):>16}" for k in range(len(results))))
    for name in FORMS:
        idx = [k for k, it in enumerate(items) if it.form == name]
        if not idx:
            continue
        cols = ""
        for _, _, vs in results:
            hit = sum((vs[k][2] if name in OWN_FORMS else vs[k][3]) for k in idx)
            wrong = sum(bool(vs[k][1]) for k in idx)
            cols += f" {hit:>8}/{wrong:<7}"
        print(f"{name:20} {len(idx):6}{cols}")
    if a.save:
        _, asked, vs = results[0]
        with open(a.save, "w", encoding="utf-8") as f:
            for it, v in zip(items, vs):
                f.write(json.dumps({"form": it.form, "text": it.text, "right": sorted(v[0]), "wrong": sorted(v[1]),
                                    "target": v[2], "other": v[3]}) + "\n")
    if a.show:
        shown = {}
        _, asked, vs = results[0]
        for it, r, v in zip(items, asked["replies"], vs):
            bad = v[1] or (it.form in OWN_FORMS and it.target and not v[2])
            if bad and shown.get(it.form, 0) < a.show:
                shown[it.form] = shown.get(it.form, 0) + 1
                print(f"--- [{it.form}] {it.key}: {it.text!r}\n    stated {json.dumps(it.stated)} other {it.other}\n"
                      f"    got {r and r.get('outcome')} {json.dumps(r and r.get('inputs'))} wrong {v[1]}\n"
                      f"    {(r and r.get('message') or '')[:300]}")
    sys.exit(1 if sum(v[5] for v in results[0][2]) else 0)


if __name__ == "__main__":
    main()
