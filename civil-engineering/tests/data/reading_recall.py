#!/usr/bin/env python3
"""How many questions a reader reads whole, by the forms users write: a measure to compare two readers.

    python3 reading_recall.py CIVIL_SOLVE MODEL_JSON [--save FILE] [--compare FILE] [--show N]

Three sets, each judged here without the reader's code:

  documented  every documented question of the model data (MODEL_JSON, the
              assembled civil_model.json of a build): its recorded outcome,
              and for a SOLVED one its recorded inputs;
  plain       each statement of each solved documented question written in
              each plain form ("the width is 3 m", "a width of 3 m", "width:
              3 m", "width 3 m", ...), the others kept "name = value": SOLVED
              with the documented inputs;
  terse       each solved documented question written tersely, with no link
              words: "Q=6 m^3/s b=2 m y=0.4 m" or "discharge 6 m^3/s width 2 m
              depth 0.4 m", the capability's name first or last, after " - ",
              "->" or ":": SOLVED with the documented inputs.

Prints the count read whole in each set; --save writes the texts read whole,
--compare lists those read whole in an earlier run (FILE) that are not now.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import natural_questions  # noqa: E402  (the units, independent of the reader)
import statement_fuzz  # noqa: E402  (the documented questions and the plain forms)


def documented_set(model):
    out = []
    for form in model["forms"]:
        if "q" not in form:
            continue
        out.append((form["q"], form.get("key"), form.get("outcome"), form.get("inputs")))
    return out


def plain_set(questions):
    out = []
    for q in questions:
        base = [f"{p} = {v}" for p, v, _ in q["statements"]]
        for k, (p, v, s) in enumerate(q["statements"]):
            for form in statement_fuzz.PLAIN:
                parts = list(base)
                parts[k] = form.format(P=p, V=v)
                text = q["prefix"] + ", ".join(parts[:-1]) + (" and " if len(parts) > 1 else "") + parts[-1] + "."
                out.append((text, q["key"], "SOLVED", q["inputs"]))
    return out


def terse_set(questions, model):
    names = {p["key"]: p["keywords"][0] for p in model["procedures"]}
    out = []
    for q in questions:
        title = names[q["key"]]
        symbols = " ".join(f"{s}={v}" for _, v, s in q["statements"])
        phrases = " ".join(f"{p} {v}" for p, v, _ in q["statements"])
        listed = ", ".join(f"{p} {v}" for p, v, _ in q["statements"])
        for text in (f"{title} {symbols}", f"{symbols} {title}", f"{symbols} - {title}", f"{title}: {phrases}",
                     f"{phrases} {title}", f"{listed} -> {title}"):
            out.append((text, q["key"], "SOLVED", q["inputs"]))
    return out


def whole(reply, key, outcome, inputs):
    if reply.get("outcome") != outcome:
        return False
    if outcome != "SOLVED":
        return True
    got = reply.get("inputs")
    if reply.get("capability") != key or not isinstance(got, dict) or set(got) != set(inputs):
        return False
    return all(natural_questions.same(got[s], inputs[s]) for s in inputs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("solver")
    ap.add_argument("model")
    ap.add_argument("--save")
    ap.add_argument("--compare")
    ap.add_argument("--show", type=int, default=0)
    args = ap.parse_args()
    with open(args.model, encoding="utf-8") as f:
        model = json.load(f)
    questions = statement_fuzz.documented(model)
    sets = {"documented": documented_set(model), "plain": plain_set(questions), "terse": terse_set(questions, model)}
    read = {}
    for name, items in sets.items():
        replies = statement_fuzz.ask_all(args.solver, [t for t, _, _, _ in items])
        read[name] = [t for (t, k, o, i), r in zip(items, replies) if whole(r, k, o, i)]
        print(f"{name}: {len(items)} questions, {len(read[name])} read whole")
        shown = 0
        for (t, k, o, i), r in zip(items, replies):
            if shown < args.show and not whole(r, k, o, i):
                shown += 1
                natural_questions.show_reply(t, r)
    if args.save:
        with open(args.save, "w", encoding="utf-8") as f:
            json.dump(read, f, indent=0, ensure_ascii=False)
    if args.compare:
        with open(args.compare, encoding="utf-8") as f:
            before = json.load(f)
        for name, texts in before.items():
            now = set(read.get(name, []))
            lost = [t for t in texts if t not in now]
            print(f"{name}: {len(texts)} read whole in {args.compare}, {len(lost)} of them not now")
            for t in lost[:60]:
                print("    lost:", t)


if __name__ == "__main__":
    main()
