#!/usr/bin/env python3
"""Generated questions whose statements are said of the capability's own things and of others.

    python3 things_forms.py MODEL_JSON CIVIL_SOLVE [CIVIL_SOLVE ...] [--count N] [--seed S] [--show N]
                            [--forms a,b] [--inc FILE --sample N]

Each question is a solved documented question of the model data (MODEL_JSON,
the assembled civil_model.json of a build), its statements found as
question_forms finds them. One statement of it (the target) is written in
one form of many, the others plainly; some questions add a statement said
of another thing, before the question, inside its list or after it, in the
target's place or beside it:

  no thing      the links of English ("is", "was", "is given as", "was
                measured at", "is found to be", "is assumed to be", "is taken
                as", "=", ":"), a word that says how a value was got or
                stands before the name ("the measured width"), the symbol
                after the name ("width b = 3 m"), "take/assume/use a width of"
  own thing     the capability's own thing or another word for it (a canal,
                a river, a flume for a channel; a culvert, a sewer for a
                pipe), as possessor ("the canal's width"), after "of" or
                "in" ("the width of the flume"), as the subject of a measure
                ("the river is 6 m wide"), qualified by the measure ("a 3 m
                wide canal", "a 900 mm diameter sewer")
  other thing   the same quantity of another thing in each of those places
                ("the road is 7 m wide", "the tank's diameter", "the
                diameter of the manhole"), a thing named by a noun before
                the capability's ("the foundation soil's friction angle"),
                and another measure of the capability's own thing ("the
                canal is 200 m long")
  lists         "are", "were", ":", "of", bullet lines beside a line
                "(for reference)", numbers that label the items ("pipes 1,
                2 and 3"), coordinate pairs said of another thing

The things of each capability and of each input are this script's own
table below, written from the meanings, never from the reader's data.

Every question goes to each CIVIL_SOLVE ({"ask": ...} a line) and each
reply on the question's capability is judged here: a value placed is right
when it is the one the text states for that input (SI, relative 1e-9),
wrong otherwise; a value said of another thing must reach no input. Prints,
for each reader side by side, the counts (stated values placed right,
placed wrong, SOLVED answers with a value wrong, those using a value stated
for another thing, crashes) and, per statement form, how many statements of
that form were placed right (for a form said of another thing: how many
reached an input). --inc writes a seeded sample of N questions as the table
of civil_things_forms_test.cpp (with the first reader's verdict on each:
whether it placed the target). Exit status 1 when the first reader SOLVED an
answer with a value stated for another thing.
"""

import argparse
import json
import math
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import question_forms as qf  # noqa: E402  (the documented questions, values and asking)
import statement_fuzz as sf  # noqa: E402

# [SECTION] The things of each capability

CHANNEL = ["channel", "canal", "flume", "river", "stream", "ditch"]
PIPE = ["pipe", "conduit", "sewer", "culvert", "drain", "tunnel"]
MAIN = ["pipe", "main", "pipeline", "conduit"]
SOIL = ["soil", "backfill", "fill", "sand"]
CLAY = ["clay", "clay layer", "clay stratum"]
# (The well alone is the pumped one: "the well's pumping rate", the distance from it.)
PUMPED = ["pumped well", "production well", "well", "borehole"]
OBSERVED = ["observation well", "piezometer"]
NEAR = ["nearer well", "nearer observation well", "first observation well"]
FAR = ["farther well", "farther observation well", "second observation well"]
AQUIFER = ["aquifer"]
CATCHMENT = ["catchment", "basin", "watershed"]
WATER_BODY = ["river", "canal", "lake", "stream", "ditch", "trench", "pond", "drain", "reservoir", "channel"]

# key -> {symbol: the words of its thing}; an input absent has no thing of its own.
THINGS = {
    "alternate_depth_rectangular": {"Q": CHANNEL, "b": CHANNEL, "y": CHANNEL},
    "broad_crested_weir_discharge": {"Cd": ["weir"], "b": ["weir", "crest"], "H": ["weir", "crest"]},
    "channel_froude_number": {"Q": CHANNEL, "b": CHANNEL, "y": CHANNEL},
    "chezy_from_manning": {"n": CHANNEL, "R": CHANNEL},
    "chezy_velocity": {"C": CHANNEL, "R": CHANNEL, "S": CHANNEL},
    "circular_channel_section": {"D": PIPE, "y": PIPE},
    "critical_depth_circular": {"Q": PIPE, "D": PIPE},
    "critical_depth_rectangular": {"Q": CHANNEL, "b": CHANNEL},
    "critical_depth_trapezoidal": {"Q": CHANNEL, "b": CHANNEL, "z": CHANNEL},
    "gradually_varied_flow_length": {"Q": CHANNEL, "b": CHANNEL, "S0": CHANNEL, "n": CHANNEL},
    "hydraulic_jump_rectangular": {"Q": CHANNEL, "b": CHANNEL},
    "manning_from_chezy": {"C": CHANNEL, "R": CHANNEL},
    "manning_partially_full_pipe": {"D": PIPE, "y": PIPE, "S": PIPE, "n": PIPE},
    "manning_rectangular_discharge": {"b": CHANNEL, "y": CHANNEL, "S": CHANNEL, "n": CHANNEL},
    "manning_trapezoidal_discharge": {"b": CHANNEL, "y": CHANNEL, "z": CHANNEL, "S": CHANNEL, "n": CHANNEL},
    "manning_velocity": {"R": CHANNEL, "S": CHANNEL, "n": CHANNEL},
    "normal_depth_rectangular": {"Q": CHANNEL, "b": CHANNEL, "S": CHANNEL, "n": CHANNEL},
    "normal_depth_trapezoidal": {"Q": CHANNEL, "b": CHANNEL, "z": CHANNEL, "S": CHANNEL, "n": CHANNEL},
    "orifice_discharge": {"Cd": ["orifice"], "d": ["orifice", "opening"], "h": ["orifice"]},
    "rectangular_channel_section": {"b": CHANNEL, "y": CHANNEL},
    "rectangular_weir_discharge": {"Cd": ["weir"], "b": ["weir", "crest"], "H": ["weir"]},
    "trapezoidal_channel_section": {"b": CHANNEL, "y": CHANNEL, "z": CHANNEL},
    "v_notch_weir_discharge": {"Cd": ["notch", "weir"], "theta": ["notch"], "H": ["notch", "weir"]},
    "hazen_williams_flow": {"hf": MAIN, "D": MAIN, "L": MAIN, "C": MAIN},
    "hazen_williams_head_loss": {"Q": MAIN, "D": MAIN, "L": MAIN, "C": MAIN},
    "parallel_pipes_hazen_williams": {"L": ["pipes"], "D": ["pipes"], "C": ["pipes"]},
    "three_reservoir_problem": {"z": ["reservoirs"], "L": ["pipes"], "D": ["pipes"], "C": ["pipes"]},
    "hardy_cross_network": {"L": ["pipes"], "D": ["pipes"], "C": ["pipes"]},
    "coulomb_active_thrust": {"phi": SOIL, "beta": SOIL, "gam": SOIL, "H": ["wall", "retaining wall"]},
    "coulomb_passive_thrust": {"phi": SOIL, "beta": SOIL, "gam": SOIL, "H": ["wall"]},
    "rankine_active_thrust": {"phi": SOIL, "gam": SOIL, "H": ["wall", "retaining wall"], "c": SOIL},
    "rankine_passive_thrust": {"phi": SOIL, "gam": SOIL, "H": ["wall"], "c": SOIL},
    "stress_below_circular_load": {"q": ["loaded area", "tank", "footing"], "a": ["loaded area", "tank", "footing"]},
    "stress_below_rectangular_load": {"q": ["loaded area", "footing", "raft"], "B": ["loaded area", "footing", "raft"],
                                      "L": ["loaded area", "footing", "raft"]},
    "stress_below_strip_load": {"q": ["strip", "strip footing"], "B": ["strip", "strip footing"]},
    "strip_footing_bearing_capacity": {"c": ["soil"], "phi": ["soil"], "gam": ["soil"], "B": ["footing"],
                                       "Df": ["footing"]},
    "terzaghi_bearing_capacity": {"c": ["soil"], "gam": ["soil"], "B": ["footing"], "Df": ["footing"]},
    "cooper_jacob_analysis": {"Q": PUMPED, "r": OBSERVED, "drawdowns": OBSERVED},
    "darcy_flow_layered_soil": {"H": ["layers"], "K": ["layers"]},
    "dupuit_flow_with_recharge": {"K": AQUIFER, "h1": WATER_BODY, "h2": WATER_BODY, "L": ["rivers", "canals", "lakes"]},
    "falling_head_permeability": {"d": ["standpipe"], "D": ["sample", "specimen"], "L": ["sample", "specimen"]},
    "theis_drawdown": {"Q": PUMPED, "T": AQUIFER, "S": AQUIFER},
    "thiem_confined_transmissivity": {"Q": PUMPED, "r1": NEAR, "s1": NEAR, "r2": FAR, "s2": FAR, "b": AQUIFER},
    "thiem_unconfined_conductivity": {"Q": PUMPED, "r1": NEAR, "h1": NEAR, "r2": FAR, "h2": FAR},
    "well_field_drawdown": {"T": AQUIFER, "S": AQUIFER, "wx": PUMPED, "wy": PUMPED, "Qs": PUMPED},
    "green_ampt_infiltration": {"K": ["soil"], "psi": ["soil"], "dtheta": ["soil"]},
    "horton_infiltration": {"f0": ["soil"], "fc": ["soil"]},
    "kirpich_time_of_concentration": {"L": CATCHMENT, "S": CATCHMENT},
    "muskingum_routing": {"K": ["reach"] + CHANNEL, "X": ["reach"] + CHANNEL},
    "rational_method_peak_runoff": {"C": CATCHMENT, "A": CATCHMENT},
    "scs_curve_number_runoff": {"P": ["storm"], "CN": CATCHMENT},
    "phi_index": {"rain": ["storm"]},
    "coefficient_of_consolidation": {"Hdr": ["specimen", "sample"]},
    "consolidation_settlement_nc": {s: CLAY for s in ("Cc", "e0", "H", "s0", "ds")},
    "consolidation_settlement_oc": {s: CLAY for s in ("Cc", "Cs", "e0", "H", "s0", "ds", "sp")},
    "consolidation_time": {"cv": CLAY, "Hdr": CLAY},
    "degree_of_consolidation": {"cv": CLAY, "Hdr": CLAY},
    "excess_pore_pressure_isochrone": {"cv": CLAY, "Hdr": CLAY},
    "thick_clay_layer_settlement": {s: CLAY for s in ("H", "s_top", "gsub", "Cc", "e0")},
    "secondary_compression_settlement": {"Ca": CLAY, "H": CLAY, "ep": CLAY},
    "infinite_slope_factor_of_safety": {"c": ["soil"], "phi": ["soil"], "gam": ["soil"], "beta": ["slope"]},
    "mohr_coulomb_failure_stress": {"c": ["soil", "sample"], "phi": ["soil", "sample"]},
    "plasticity_liquidity_index": {"LL": ["soil", "clay"], "PL": ["soil", "clay"], "w": ["soil", "clay"]},
    "relative_density_from_unit_weights": {"gd": ["sand"], "gd_min": ["sand"], "gd_max": ["sand"]},
    "soil_phase_from_lab_masses": {"M": ["sample", "specimen"], "Md": ["sample", "specimen"], "V": ["sample", "specimen"]},
    "soil_phase_relations": {"Gs": ["soil"], "e": ["soil"], "w": ["soil"]},
    "effective_stress_at_depth": {"H": ["layers"], "gam": ["layers"]},
    "horizontal_circular_curve": {"R": ["curve", "circular curve"], "Delta": ["curve"]},
    "vertical_parabolic_curve": {"L": ["curve", "vertical curve"]},
    "earthwork_volume_end_areas": {"areas": ["cutting", "embankment", "road cutting", "trench", "road", "highway"],
                                   "d": ["cutting", "embankment", "trench", "road", "highway"]},
    "flood_exceedance_risk": {"n": ["dam", "bridge", "culvert", "levee", "spillway", "sewer", "road", "building", "channel"]},
    "design_return_period_for_risk": {"n": ["dam", "bridge", "culvert", "levee", "spillway", "cofferdam", "road",
                                            "building", "channel"]},
}

# Things of the world a value may be said of instead, each with its group of other words for one thing.
OTHER_GROUPS = [
    ["road", "highway", "carriageway"], ["building", "house", "warehouse"], ["bridge", "footbridge"], ["tank", "cistern"],
    ["dam", "cofferdam"], ["footpath", "towpath"], ["trench"], ["embankment", "levee"], ["culvert", "pipe", "sewer"],
    ["channel", "canal", "ditch"], ["wall"], ["footing", "raft"], ["well", "borehole"], ["pond", "lagoon"], ["manhole"],
    ["tower"], ["fence"], ["gate"], ["slab"], ["pier"], ["column"], ["lorry", "truck"], ["crane"], ["kerb"], ["platform"],
    ["tunnel"], ["reservoir", "lake"],
]
# Things a load may be, beneath which a stress is computed.
LOAD_THINGS = {"tank", "cistern", "building", "house", "warehouse", "slab", "raft", "footing", "embankment", "levee",
               "dam", "cofferdam", "pier", "column", "lorry", "truck", "wall", "tower", "platform", "reservoir", "lake",
               "crane", "car park", "road", "highway", "carriageway", "bridge", "footbridge"}
# Nouns that make a soil another thing's ("the foundation soil").
SOIL_OWNERS = ["foundation", "subgrade", "road"]
# Capabilities whose own things a foundation is (beneath which, or with which, the soil is the one meant).
FOUNDATION_OWN = ("strip_footing_bearing_capacity", "terzaghi_bearing_capacity", "stress_below")
ADJECTIVE = {"width": "wide", "breadth": "wide", "depth": "deep", "length": "long", "height": "high",
             "thickness": "thick", "diameter": "in diameter", "radius": "in radius"}
ADJECTIVE_NAME = {v: k for k, v in ADJECTIVE.items() if k not in ("breadth",)}
STATE_WORDS = ["measured", "given", "observed", "known", "assumed", "estimated", "actual", "design", "existing"]
LINKS = ["is", "was", "is given as", "was measured at", "is found to be", "is assumed to be", "is taken as",
         "was recorded as", "is"]
TAKES = ["take a {N} of {V}", "assume a {N} of {V}", "use a {N} of {V}"]


def thing_words(key):
    out = set()
    for words in THINGS.get(key, {}).values():
        out |= set(words)
    return out


def other_things(key, symbol=None):
    """Nouns of things this capability is not about, in none of its own things' groups."""
    own = thing_words(key)
    load = key.startswith("stress_below")
    out = []
    for g in OTHER_GROUPS:
        if set(g) & own or any(w in gg and set(gg) & own for w in g for gg in qf.OBJECT_GROUPS):
            continue
        if load and set(g) & LOAD_THINGS:
            continue
        out += g
    return out


def bare_name(phrase, key):
    """The name without the thing it is said of: 'channel width' -> 'width', 'wall height' -> 'height'."""
    own = {x for t in thing_words(key) for x in t.split()}
    parts = re.split(r"\s+(?=(?:of|at|in|for|above|below|over)\s)", phrase)
    # A phrase after a preposition is dropped where it names a thing ("of the backfill"), kept where it is the
    # name's own ("coefficient of consolidation").
    text = parts[0] + "".join(" " + p for p in parts[1:] if not (set(p.lower().split()) & (own | {"the"})))
    words = [w for w in text.split() if w.lower() not in own]
    return " ".join(words)


def measure_of(name):
    ws = [qf.singular(w) for w in re.findall(r"[A-Za-z]+", name)]
    for w in reversed(ws):
        if w in ADJECTIVE:
            return w
    return None


def article(word):
    return "an" if word[:1].lower() in "aeiou" else "a"


# [SECTION] Questions


class Item:
    def __init__(self, form, q):
        self.form, self.key, self.q = form, q["key"], q
        self.text = ""
        self.stated = {}    # symbol -> SI value the text states for it
        self.other = []     # texts of values said of other things
        self.other_si = []  # their SI values
        self.target = None  # the symbol the form's statement states, if any


class Gen:
    def __init__(self, model, questions):
        self.m = qf.Model(model, questions)
        self.by_key = {}
        for q in questions:
            self.by_key.setdefault(q["key"], []).append(q)
        self.forms = [(n, getattr(self, "f_" + n)) for n in FORMS]

    # -- helpers

    def kind(self, q, s):
        return self.m.inputs[q["key"]][s]["kind"]

    def scalar_targets(self, q):
        return [st for st in q["statements"] if qf.is_scalar(st[1])]

    def write(self, rng, it, q, target_text=None, target=None, before=(), inside=(), after=(), skip_target=False):
        parts = []
        for st in q["statements"]:
            if target is not None and st == target:
                if target_text is not None:
                    parts.append(target_text)
                continue
            parts.append(f"{st[0]} = {st[1]}")
        parts += list(inside)
        body = qf.join(rng, q["prefix"], parts)
        it.text = " ".join(list(before) + [body] + list(after))
        for _, _, s in q["statements"]:
            if target is not None and s == target[2] and skip_target:
                continue
            it.stated[s] = q["inputs"][s]
        return it

    def other_value(self, rng, q, st):
        """A value of the target's kind and unit that the question states nowhere."""
        vals = qf.Values(q)
        for x in it_other_numbers(self._current):
            vals.add(x)
        u = qf.unit_of(st[1])
        n = vals.new_number(rng, u, qf.number_of(st[1]))
        return qf.value_text(n, u)

    def pick(self, rng, q, need_thing=False, need_measure=False):
        cands = []
        for st in self.scalar_targets(q):
            p, v, s = st
            things = THINGS.get(q["key"], {}).get(s)
            if need_thing and not things:
                continue
            n = bare_name(p, q["key"]) if things else p
            if not n:
                continue
            if need_measure and not measure_of(n):
                continue
            cands.append(st)
        return rng.choice(cands) if cands else None

    def start(self, form, q):
        it = Item(form, q)
        self._current = it
        return it

    def add_other(self, it, text, value):
        it.other.append(text)
        si = qf.to_si(value) if not re.fullmatch(r"-?[0-9.e+-]+", value) else float(value)
        it.other_si.append(si)

    def place(self, rng, it, q, sentence, part):
        """An other-thing statement before the question, inside its list or after it."""
        where = rng.choice(["before", "inside", "after", "after"])
        if where == "before":
            return [sentence], [], []
        if where == "inside":
            return [], [part], []
        return [], [], [sentence]

    # -- no thing

    def _nothing(self, rng, q, form, make):
        st = self.pick(rng, q)
        if not st:
            return None
        it = self.start(form, q)
        p, v, s = st
        it.target = s
        text = make(p, v, s)
        if rng.random() < 0.3:  # a sentence of its own, after the question's statements
            self.write(rng, it, q, None, st)
            it.text += " " + text[0].upper() + text[1:] + "."
            return it
        return self.write(rng, it, q, text, st)

    def f_equals(self, rng, q):
        return self._nothing(rng, q, "equals", lambda p, v, s: f"{p} = {v}")

    def f_is(self, rng, q):
        return self._nothing(rng, q, "is", lambda p, v, s: f"the {p} is {v}")

    def f_given_as(self, rng, q):
        return self._nothing(rng, q, "given_as", lambda p, v, s: f"the {p} is given as {v}")

    def f_measured_at(self, rng, q):
        return self._nothing(rng, q, "measured_at", lambda p, v, s: f"the {p} was measured at {v}")

    def f_found_to_be(self, rng, q):
        return self._nothing(rng, q, "found_to_be", lambda p, v, s: f"the {p} is found to be {v}")

    def f_assumed_to_be(self, rng, q):
        return self._nothing(rng, q, "assumed_to_be", lambda p, v, s: f"the {p} is assumed to be {v}")

    def f_taken_as(self, rng, q):
        return self._nothing(rng, q, "taken_as", lambda p, v, s: f"the {p} is taken as {v}")

    def f_state_word(self, rng, q):
        w = rng.choice(STATE_WORDS)
        return self._nothing(rng, q, "state_word", lambda p, v, s: f"the {w} {p} is {v}")

    def f_name_symbol(self, rng, q):
        return self._nothing(rng, q, "name_symbol", lambda p, v, s: f"{p} {s} = {v}")

    def f_take(self, rng, q):
        t = rng.choice(TAKES)
        return self._nothing(rng, q, "take", lambda p, v, s: t.format(N=p, V=v))

    def f_of(self, rng, q):
        return self._nothing(rng, q, "of", lambda p, v, s: f"{article(p)} {p} of {v}")

    # -- the capability's own thing

    def _own(self, rng, q, form, make, need_measure=False, sentence=False):
        st = self.pick(rng, q, need_thing=True, need_measure=need_measure)
        if not st:
            return None
        p, v, s = st
        t = rng.choice(THINGS[q["key"]][s])
        n = bare_name(p, q["key"])
        text = make(t, n, v, ADJECTIVE.get(measure_of(n) or "", ""))
        if text is None:
            return None
        it = self.start(form, q)
        it.target = s
        if sentence:
            self.write(rng, it, q, None, st)
            it.text += " " + text[0].upper() + text[1:] + "."
            return it
        return self.write(rng, it, q, text, st)

    def f_own_possessive(self, rng, q):
        return self._own(rng, q, "own_possessive", lambda t, n, v, a: f"the {t}'s {n} is {v}")

    def f_own_possessive_sentence(self, rng, q):
        return self._own(rng, q, "own_possessive_sentence", lambda t, n, v, a: f"the {t}'s {n} is {v}", sentence=True)

    def f_own_of(self, rng, q):
        return self._own(rng, q, "own_of", lambda t, n, v, a: f"the {n} of the {t} is {v}")

    def f_own_compound(self, rng, q):
        return self._own(rng, q, "own_compound", lambda t, n, v, a: f"the {t} {n} is {v}")

    def f_own_subject_measure(self, rng, q):
        return self._own(rng, q, "own_subject_measure", lambda t, n, v, a: f"the {t} is {v} {a}", need_measure=True,
                         sentence=True)

    def f_own_value_adjective(self, rng, q):
        def make(t, n, v, a):
            return None if " " in a else f"{article(v)} {v} {a} {t}"
        st = self.pick(rng, q, need_thing=True, need_measure=True)
        if not st:
            return None
        p, v, s = st
        n = bare_name(p, q["key"])
        a = ADJECTIVE[measure_of(n)]
        if " " in a:
            a = measure_of(n)  # "a 900 mm diameter sewer"
        t = rng.choice(THINGS[q["key"]][s])
        it = self.start("own_value_adjective", q)
        it.target = s
        self.write(rng, it, q, None, st)
        it.text = f"Consider {article(v)} {v} {a} {t}. " + it.text
        return it

    # -- another thing

    def _other(self, rng, q, form, make, need_measure=False, own_thing=False):
        st = self.pick(rng, q, need_thing=own_thing, need_measure=need_measure)
        if not st:
            return None
        p, v, s = st
        things = THINGS.get(q["key"], {}).get(s)
        n = bare_name(p, q["key"]) if things else p
        m = measure_of(n)
        a = ADJECTIVE.get(m or "", "")
        others = other_things(q["key"])
        if not others:
            return None
        o = rng.choice(others)
        it = self.start(form, q)
        value = self.other_value(rng, q, st)
        text = make(o, n, value, a, things)
        if text is None:
            return None
        sentence = text[0].upper() + text[1:] + "."
        before, inside, after = self.place(rng, it, q, sentence, text)
        replace = rng.random() < 0.5  # in the target's place: the input is then stated nowhere
        self.add_other(it, text, value)
        if replace:
            return self.write(rng, it, q, None, st, before, inside, after, skip_target=True)
        return self.write(rng, it, q, None, None, before, inside, after)

    def f_other_subject_measure(self, rng, q):
        return self._other(rng, q, "other_subject_measure", lambda o, n, v, a, t: f"the {o} is {v} {a}",
                           need_measure=True)

    def f_other_possessive(self, rng, q):
        return self._other(rng, q, "other_possessive", lambda o, n, v, a, t: f"the {o}'s {n} is {v}")

    def f_other_of(self, rng, q):
        return self._other(rng, q, "other_of", lambda o, n, v, a, t: f"the {n} of the {o} is {v}")

    def f_other_in(self, rng, q):
        return self._other(rng, q, "other_in", lambda o, n, v, a, t: f"the {n} in the {o} is {v}")

    def f_other_compound(self, rng, q):
        return self._other(rng, q, "other_compound", lambda o, n, v, a, t: f"the {o} {n} is {v}")

    def f_other_value_adjective(self, rng, q):
        def make(o, n, v, a, t):
            a = measure_of(n) if " " in a else a
            return f"there is {article(v)} {v} {a} {o} nearby"
        return self._other(rng, q, "other_value_adjective", make, need_measure=True)

    def f_other_owner(self, rng, q):
        def make(o, n, v, a, t):
            soils = [w for w in (t or []) if w in ("soil", "backfill", "fill", "sand", "clay", "clay layer")]
            if not soils:
                return None
            owners = [w for w in SOIL_OWNERS if not (w == "foundation" and q["key"].startswith(FOUNDATION_OWN))]
            return f"the {rng.choice(owners)} {rng.choice(soils)}'s {n} is {v}"
        return self._other(rng, q, "other_owner", make, own_thing=True)

    def f_other_measure_own(self, rng, q):
        """Another measure of the capability's own thing: "the canal is 200 m long" where no input is a length."""
        things = THINGS.get(q["key"], {})
        st = None
        for cand in rng.sample(self.scalar_targets(q), len(self.scalar_targets(q))):
            if cand[2] in things and measure_of(bare_name(cand[0], q["key"])) and qf.unit_of(cand[1]) not in ("", "%"):
                st = cand
                break
        if not st:
            return None
        p, v, s = st
        names = set()
        for i in self.m.inputs[q["key"]].values():
            if i["symbol"] in things and set(things[i["symbol"]]) & set(things[s]):
                for ph in self.m.input_names(q["key"], i["symbol"]) | {i["meaning"]}:
                    mo = measure_of(bare_name(ph, q["key"]))
                    if mo:
                        names.add(mo)
        free = [w for w in ("length", "depth", "width", "height", "thickness") if w not in names
                and not (w in ("depth", "thickness") and names & {"depth", "thickness"})]
        if not free or self.kind(q, s) != "length":
            return None
        a = ADJECTIVE[rng.choice(free)]
        t = rng.choice(things[s])
        it = self.start("other_measure_own", q)
        value = self.other_value(rng, q, st)
        text = f"the {t} is {value} {a}"
        before, inside, after = self.place(rng, it, q, text[0].upper() + text[1:] + ".", text)
        self.add_other(it, text, value)
        return self.write(rng, it, q, None, None, before, inside, after)

    # -- lists

    def list_target(self, rng, q):
        sts = [st for st in q["statements"] if qf.parse_list(st[1]) is not None]
        return rng.choice(sts) if sts else None

    def _list(self, rng, q, form, make):
        st = self.list_target(rng, q)
        if not st:
            return None
        p, v, s = st
        items = qf.parse_list(v)
        if len(items) < 3 or any(x.startswith("[") for x in items):
            return None
        unit = qf.unit_in_meaning(self.m.inputs[q["key"]][s]["meaning"])
        text = make(p, items, unit)
        if text is None:
            return None
        it = self.start(form, q)
        it.target = s
        if isinstance(text, tuple):  # lines
            self.write(rng, it, q, None, st)
            it.text += "\n" + "\n".join(text)
            return it
        return self.write(rng, it, q, text, st)

    @staticmethod
    def _and(items):
        return ", ".join(items[:-1]) + " and " + items[-1]

    def f_list_are(self, rng, q):
        return self._list(rng, q, "list_are", lambda p, xs, u: f"the {p} are {self._and(xs)}{' ' + u if u else ''}")

    def f_list_were(self, rng, q):
        return self._list(rng, q, "list_were", lambda p, xs, u: f"the {p} were [{', '.join(xs)}]{' ' + u if u else ''}")

    def f_list_colon(self, rng, q):
        return self._list(rng, q, "list_colon", lambda p, xs, u: f"{p}: {', '.join(xs)}{' ' + u if u else ''}")

    def f_list_of(self, rng, q):
        return self._list(rng, q, "list_of", lambda p, xs, u: f"{p} of {self._and(xs)}{' ' + u if u else ''}")

    def f_list_bullets(self, rng, q):
        note = rng.choice(["(for reference)", "(info)"])
        extra = rng.choice(["hydraulic radius R: 0.9 m", "site elevation: 120 m", "catchment area: 3 km2",
                            "ambient temperature: 18 degrees"])

        def make(p, xs, u):
            return (f"- {p}: {', '.join(xs)}{' ' + u if u else ''}", f"- {extra} {note}")
        return self._list(rng, q, "list_bullets", make)

    def f_list_labelled(self, rng, q):
        noun = rng.choice(["items", "tests", "sections", "gauges", "pipes", "points"])

        def make(p, xs, u):
            labels = [str(k + 1) for k in range(len(xs))]
            return f"for {noun} {self._and(labels)} the {p} are [{', '.join(xs)}]{' ' + u if u else ''}"
        return self._list(rng, q, "list_labelled", make)

    def f_list_pairs_other(self, rng, q):
        if not any(qf.parse_list(v) is not None for _, v, _ in q["statements"]):
            return None
        it = self.start("list_pairs_other", q)
        pts = [(rng.randint(0, 9), rng.randint(0, 9)) for _ in range(3)]
        text = "The survey pegs stand at " + ", ".join(f"({a}, {b})" for a, b in pts) + "."
        it.other.append(text)
        self.write(rng, it, q, None, None, [], [], [text])
        return it


FORMS = ["equals", "is", "given_as", "measured_at", "found_to_be", "assumed_to_be", "taken_as", "state_word",
         "name_symbol", "take", "of", "own_possessive", "own_possessive_sentence", "own_of", "own_compound",
         "own_subject_measure", "own_value_adjective", "other_subject_measure", "other_possessive", "other_of",
         "other_in", "other_compound", "other_value_adjective", "other_owner", "other_measure_own", "list_are",
         "list_were", "list_colon", "list_of", "list_bullets", "list_labelled", "list_pairs_other"]
OTHER_FORMS = {f for f in FORMS if f.startswith("other_") or f == "list_pairs_other"}


def it_other_numbers(it):
    return it.other_si if it is not None else []


def generate(gen, count, seed):
    rng = random.Random(seed)
    keys = sorted(gen.by_key)
    items, k = [], 0
    while len(items) < count and k < 60 * count:
        name, make = gen.forms[k % len(gen.forms)]
        k += 1
        for _ in range(40):
            gen._current = None
            it = make(rng, rng.choice(gen.by_key[rng.choice(keys)]))
            if it is not None:
                items.append(it)
                break
    return items


# [SECTION] Judging


def judge(it, reply):
    """(right symbols, wrong symbols, target placed right, an other value placed, SOLVED with a value wrong,
    SOLVED with an other value)."""
    if reply is None or reply.get("capability") != it.key or not isinstance(reply.get("inputs"), dict):
        return [], [], False, False, False, False
    right, wrong, other_placed = [], [], False
    for s, v in reply["inputs"].items():
        if s in it.stated and qf.same_value(v, it.stated[s]):
            right.append(s)
        else:
            wrong.append(s)
            got = qf.to_si(v) if not isinstance(v, (int, float)) else float(v)
            if isinstance(got, float) and any(isinstance(o, float) and math.isclose(got, o, rel_tol=1e-9)
                                              for o in it.other_si):
                other_placed = True
    solved = reply.get("outcome") == "SOLVED"
    target = it.target is not None and it.target in right
    if it.form in OTHER_FORMS and wrong:
        other_placed = True
    return right, wrong, target, other_placed, solved and bool(wrong), solved and other_placed


def run(binary, items):
    asked = qf.ask_robust(binary, [{"ask": it.text} for it in items])
    return asked, [judge(it, r) for it, r in zip(items, asked["replies"])]


def write_inc(path, items, verdicts):
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Generated by things_forms.py --inc: form, key, question, stated inputs in SI, other values in SI,\n"
                "// the target input (\"\" for none) and whether the reader placed it when the table was written.\n")
        for it, v in zip(items, verdicts):
            stated = json.dumps({s: (x if not isinstance(x, int) or isinstance(x, bool) else float(x))
                                 for s, x in it.stated.items()})
            others = json.dumps([x for x in it.other_si if isinstance(x, float)])
            f.write(f'{{"{it.form}", "{it.key}", R"tf({it.text})tf", R"tf({stated})tf", R"tf({others})tf", '
                    f'"{it.target or ""}", {"true" if v[2] else "false"}}},\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("model")
    ap.add_argument("solvers", nargs="+")
    ap.add_argument("--count", type=int, default=20000)
    ap.add_argument("--seed", type=int, default=154)
    ap.add_argument("--show", type=int, default=0)
    ap.add_argument("--forms")
    ap.add_argument("--inc")
    ap.add_argument("--sample", type=int, default=200)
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
              f"SOLVED with a value wrong {sum(v[4] for v in vs)}, SOLVED with another thing's value "
              f"{sum(v[5] for v in vs)}, crashes {asked['crashes']}, slowest {asked['slowest']:.3f} s")
    header = f"{'form':26} {'n':>6}" + "".join(f" {os.path.basename(s.split('/build/')[0])[:14]:>16}" for s, _, _ in results)
    print("per form: target placed right (own and no-thing forms) or other value placed (other forms) / wrong")
    print(header)
    for name in FORMS:
        idx = [k for k, it in enumerate(items) if it.form == name]
        if not idx:
            continue
        cols = ""
        for _, _, vs in results:
            hit = sum((vs[k][3] if name in OTHER_FORMS else vs[k][2]) for k in idx)
            wrong = sum(bool(vs[k][1]) for k in idx)
            cols += f" {hit:>8}/{wrong:<7}"
        print(f"{name:26} {len(idx):6}{cols}")
    if a.show:
        shown = {}
        _, asked, vs = results[0]
        for it, r, v in zip(items, asked["replies"], vs):
            bad = v[1] or (it.form not in OTHER_FORMS and it.target and not v[2])
            if bad and shown.get(it.form, 0) < a.show:
                shown[it.form] = shown.get(it.form, 0) + 1
                print(f"--- [{it.form}] {it.key}: {it.text!r}\n    stated {json.dumps(it.stated)} other {it.other}\n"
                      f"    got {r and r.get('outcome')} {json.dumps(r and r.get('inputs'))} wrong {v[1]}\n"
                      f"    {(r and r.get('message') or '')[:300]}")
    sys.exit(1 if sum(v[5] for v in results[0][2]) else 0)


if __name__ == "__main__":
    main()
