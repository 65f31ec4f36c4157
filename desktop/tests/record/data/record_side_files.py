#!/usr/bin/env python3
"""Expected subtitle pieces, subtitle lines and side-file texts of a recording.

Writes record_side_files.inc beside this script, read by record_cues_test.cpp
and record_side_files_test.cpp. Everything here is written from the
description of the cue splitting and of the caption, chapter and narration
script files, independently of the C++ code: lengths are counted in code
points, white space is Unicode's White_Space property (listed below, since
Python's str.isspace also takes U+001C..U+001F), times are 64-bit floats.

Run: python3 desktop/tests/record/data/record_side_files.py
"""
import json
import math
import os
import re

WHITE_SPACE = set(
    [chr(c) for c in range(0x09, 0x0E)]
    + [" ", "\u0085", "\u00a0", "\u1680"]
    + [chr(c) for c in range(0x2000, 0x200B)]
    + ["\u2028", "\u2029", "\u202f", "\u205f", "\u3000"]
)
SENTENCE = ".!?"
CLAUSE = ",;:"
PIECE = 84
LINE = 42
# The test's recorder holds a text-to-speech command unless a silent reason is
# given: a text then goes unspoken only when its clip held only silence.
SILENT_CLIP = "the text-to-speech program gave only silence"


def words(text):
    out, word = [], ""
    for c in text:
        if c in WHITE_SPACE:
            if word:
                out.append(word)
            word = ""
        else:
            word += c
    if word:
        out.append(word)
    return out


def trim(text):
    a, b = 0, len(text)
    while a < b and text[a] in WHITE_SPACE:
        a += 1
    while b > a and text[b - 1] in WHITE_SPACE:
        b -= 1
    return text[a:b]


def split_after_marks(text, marks):
    pieces, current = [], ""
    for i, c in enumerate(text):
        current += c
        if c in marks and (i + 1 == len(text) or text[i + 1] in WHITE_SPACE):
            pieces.append(trim(current))
            current = ""
    if current:
        pieces.append(trim(current))
    return [p for p in pieces if p]


def pack(clause):
    pieces, piece = [], ""
    for w in words(clause):
        if not piece:
            piece = w
        elif len(piece) + len(w) + 1 <= PIECE:
            piece += " " + w
        else:
            pieces.append(piece)
            piece = w
    if piece:
        pieces.append(piece)
    return pieces


def split_one(text, start, end):
    normal = " ".join(words(text))
    if len(normal) <= PIECE:
        return [(normal, start, end)]
    pieces = []
    for sentence in split_after_marks(normal, SENTENCE):
        if len(sentence) <= PIECE:
            pieces.append(sentence)
            continue
        for clause in split_after_marks(sentence, CLAUSE):
            if len(clause) <= PIECE:
                pieces.append(clause)
            else:
                pieces.extend(pack(clause))
    joined = []
    for p in pieces:
        if joined and len(joined[-1]) + len(p) + 1 <= PIECE:
            joined[-1] += " " + p
        else:
            joined.append(p)
    total = max(sum(len(p) for p in joined), 1)
    out, begin, acc = [], start, 0
    for k, p in enumerate(joined):
        acc += len(p)
        finish = end if k + 1 == len(joined) else start + acc * (end - start) / total
        out.append((p, begin, finish))
        begin = finish
    return out


def split_cues(texts):
    out = []
    for t in texts:
        out.extend(split_one(*t))
    return out


def subtitle_lines(text):
    if len(text) <= LINE:
        return text
    spaces = [i for i, c in enumerate(text) if c == " "]
    if not spaces:
        return text
    half = len(text) // 2
    best = min(spaces, key=lambda b: (abs(b - half), b))
    return text[:best] + "\n" + text[best + 1:]


def round_half_away(x):
    # x - floor(x) is exact here, so no sum can round up past a half.
    if x < 0:
        return -round_half_away(-x)
    f = math.floor(x)
    return f + 1 if x - f >= 0.5 else f


def subtitle_time(t, sep):
    ms = 0 if t < 0 else int(round_half_away(t * 1000))
    return "%02d:%02d:%02d%s%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, sep, ms % 1000)


def clock_time(t):
    s = 0 if t < 0 else math.floor(t)
    if s < 3600:
        return "%d:%02d" % (s // 60, s % 60)
    return "%d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)


def spoken_form(pairs, text):
    # Enough for the scenarios' texts: each written form as a word of its own
    # or right after a digit (a space put in), longest first.
    for written, spoken in pairs:
        text = re.sub(r"(?<=\d)" + re.escape(written) + r"(?![^\W_])", " " + spoken, text)
        text = re.sub(r"(?<![^\W_])" + re.escape(written) + r"(?![^\W_])", spoken, text)
    return text


def side_files(s):
    """The file texts and the reply keys of one recording."""
    fps = s["fps"] or 1
    stem = s["video"].rsplit(".", 1)[0]
    files, reply = {}, {}
    source = s["narration"] or s["captions"]
    from_ = "narration" if s["narration"] else "captions"
    timed = [(t, a / fps, b / fps) for a, b, t, *_ in source if t]
    if timed:
        srt, vtt = "", "WEBVTT\n\n"
        for n, (t, a, b) in enumerate(split_cues(timed), 1):
            lines = subtitle_lines(t)
            srt += "%d\n%s --> %s\n%s\n\n" % (n, subtitle_time(a, ","), subtitle_time(b, ","), lines)
            vtt += "%s --> %s\n%s\n\n" % (subtitle_time(a, "."), subtitle_time(b, "."), lines)
        files["srt"], files["vtt"] = srt, vtt
        reply["subtitles"] = {"srt": "@/" + stem + ".srt", "vtt": "@/" + stem + ".vtt", "cues": len(timed),
                              "from": from_}
    if s["chapters"]:
        length = s["frames"] / fps
        text, lst, problems = "", [], []
        for frame, title in s["chapters"]:
            t = frame / fps
            text += "%s %s\n" % (clock_time(t), title)
            lst.append({"seconds": round_half_away(t * 1000) / 1000, "time": clock_time(t), "title": title})
        first = s["chapters"][0][0] / fps
        if math.floor(first) > 0:
            problems.append("the first chapter starts at %s, not 0:00" % clock_time(first))
        if len(s["chapters"]) < 3:
            problems.append("%d chapters; YouTube shows chapters from three" % len(s["chapters"]))
        for i, (frame, title) in enumerate(s["chapters"]):
            start = frame / fps
            end = s["chapters"][i + 1][0] / fps if i + 1 < len(s["chapters"]) else length
            if math.floor(end) - math.floor(start) < 10:
                problems.append('"%s" is shorter than 10 s' % title)
        files["chapters.txt"] = text
        reply["chapters"] = {"file": "@/" + stem + ".chapters.txt", "list": lst, "youtube_ok": not problems,
                             "problems": problems}
    if s["narration"]:
        text = ""
        for a, b, t, *silent_clip in s["narration"]:
            text += "[%s - %s] %s\n" % (clock_time(a / fps), clock_time(b / fps), t)
            spoken = spoken_form(s["pronunciations"], t)
            if spoken != t:
                text += "    spoken: %s\n" % spoken
            if silent_clip:
                text += "    silent: %s\n" % SILENT_CLIP
        files["narration.txt"] = text
        n = {"texts": len(s["narration"]), "script": "@/" + stem + ".narration.txt", "spoken": s["spoken"],
             "voice": s["voice"] if s["spoken"] else None}
        if s["silent"]:
            n["note"] = ("%s: %d of %d texts were not spoken (their time is estimated from the words); the "
                         "subtitles and the narration script are written" % (
                             s["silent_reason"] or SILENT_CLIP, s["silent"], len(s["narration"])))
        reply["narration"] = n
    return files, reply


LONG = ("The weir lifts the water level upstream, and the flow over its crest depends on the head H. "
        "We measure H at a distance from the crest; the discharge then follows from the weir formula.")
HUNDRED = ("A caption that runs on and on with no sentence end in sight until it reaches one hundred "
           "characters.")
assert len(HUNDRED) == 100

SCENARIOS = [
    # Narration and captions: subtitles from the narration, which has a long
    # text, an empty text whose clip was silent, a text with a pronunciation;
    # 3 chapters in 70 s.
    dict(name="narrated", video="lesson-1.mp4", fps=30, frames=2100,
         narration=[(0, 240, "Open the weir."), (240, 900, LONG), (900, 960, "", True),
                    (960, 1200, "A load of 12 kN acts on 3.5 m.")],
         captions=[(30, 60, "never used")],
         chapters=[(0, "Intro"), (900, "The \"weir\" — crest"), (1800, "Wrap-up")],
         pronunciations=[("kN", "kilonewtons")], voice="amy", spoken=3, silent=1, silent_reason=None),
    # Captions only: a 100-character caption counts as one cue; one chapter
    # at 0.4 s; an unspoken text with a reason.
    dict(name="captions", video="talks/intro.take.mp4", fps=25, frames=500,
         narration=[], captions=[(0, 100, HUNDRED), (150, 200, "Short one.")],
         chapters=[(10, "Only")], pronunciations=[], voice="amy", spoken=0, silent=0, silent_reason=None),
    # 69.5 s: the last chapter is 9 s by whole seconds.
    dict(name="short last chapter", video="c.mp4", fps=2, frames=139, narration=[], captions=[],
         chapters=[(0, "A"), (60, "B"), (120, "C")], pronunciations=[], voice="", spoken=0, silent=0,
         silent_reason=None),
    # An hour in: 75.5 s and 3600 s; the first chapter is late.
    dict(name="an hour", video="hour.mp4", fps=30, frames=108300,
         narration=[(2265, 2400, "At seventy-five and a half."), (108000, 108300, "An hour.")], captions=[],
         chapters=[(2265, "Late start"), (108000, "Hour")], pronunciations=[], voice="v", spoken=0, silent=2,
         silent_reason="the voice program \"piper\" was not found"),
    # 0 fps counts as 1: frames are seconds.
    dict(name="zero fps", video="zero.mp4", fps=0, frames=40, narration=[], captions=[(5, 8, "Five to eight.")],
         chapters=[(0, "One"), (10, "Two"), (30, "Three")], pronunciations=[], voice="", spoken=0, silent=0,
         silent_reason=None),
]

# (name, text, start, end)
SPLITS = [
    ("84 characters", "x" * 40 + " " + "y" * 43, 0.0, 2.0),
    ("85 characters", "Aa" * 20 + ". " + "b" * 43, 0.0, 2.0),
    ("joined back", "First short one. Second short one. " + "c" * 60 + " " + "d" * 30 + ".", 1.0, 9.0),
    ("packed by words", " ".join(["word%03d" % i for i in range(25)]) + ".", 0.0, 10.0),
    ("long word", "w" * 100, 3.0, 4.0),
    ("decimal point", "The head is 3.5 m over the crest and the width is 2.25 m, so the flow is about 4.1 m3/s "
                      "in this case.", 0.0, 6.0),
    ("60 60 30", "a" * 59 + ". " + "b" * 59 + ". " + "c" * 29 + ".", 0.0, 15.0),
    ("white space runs", "  one\t two\n\nthree\u00a0four  ", 0.5, 1.5),
    ("empty", " \t ", 2.0, 3.0),
    ("clauses", "When the gate opens, the level drops; the jump moves downstream: then it settles, slowly, "
                "over a minute or two, until the tail water holds it.", 0.0, 12.0),
    ("multibyte", "é" * 84, 0.0, 1.0),
    ("multibyte cut", "Über die Wehrkrone fließt das Wasser schneller als man denkt! Ja wirklich, "
                      "so ist es – ohne Zweifel, genau das.", 10.0, 20.0),
    ("mark before ideographic space", "Stop!\u3000" + "z" * 40 + " " + "q" * 45 + "?", 0.0, 3.0),
    ("mark inside word", "e.g.this is not cut" + " m" * 40, 0.0, 1.0),
    ("long clause in long sentence", "intro, " + " ".join(["w%02d" % i for i in range(40)]) + ", end.", 0.0, 5.0),
]

# split_after_marks alone: (name, text, marks)
MARKS = [
    ("sentence ends", "One. Two! Three? Four", SENTENCE),
    ("point in a number", "It is 3.5 m. Yes.", SENTENCE),
    ("mark at end", "Done.", SENTENCE),
    ("only marks", ". . .", SENTENCE),
    ("clauses", "a, b; c: d,e", CLAUSE),
    ("mark then nbsp", "a.\u00a0b", SENTENCE),
    ("empty", "", SENTENCE),
]

LINES = [
    ("42 characters", "a" * 20 + " " + "b" * 21),
    ("43 characters", "a" * 20 + " " + "b" * 22),
    ("two central spaces", "a" * 21 + " " + "b" + " " + "c" * 21),
    ("no space", "n" * 60),
    ("nbsp is no break", "a" * 30 + "\u00a0" + "b" * 30),
    ("nearest the middle", "one two three four five six seven eight nine ten"),
    ("multibyte", "é" * 30 + " " + "ü" * 30 + " " + "ö" * 5),
]


def c_string(s):
    # Octal escapes for every byte outside printable ASCII: a hex escape would
    # run on into a following hex digit.
    out = '"'
    for b in s.encode("utf-8"):
        ch = chr(b)
        if ch in '"\\':
            out += "\\" + ch
        elif 0x20 <= b < 0x7F:
            out += ch
        else:
            out += "\\%03o" % b
    return out + '"'


def c_double(x):
    return repr(float(x))


def main():
    lines = ["// Generated by record_side_files.py; do not edit.", ""]
    lines.append("#ifdef RECORD_SPLIT_ROWS")
    lines.append("// {name, text, start, end, {{piece, start, end}...}}")
    for name, text, a, b in SPLITS:
        pieces = ", ".join("{%s, %s, %s}" % (c_string(t), c_double(x), c_double(y)) for t, x, y in
                           split_one(text, a, b))
        lines.append("{%s, %s, %s, %s, {%s}}," % (c_string(name), c_string(text), c_double(a), c_double(b), pieces))
    lines.append("#endif")
    lines.append("#ifdef RECORD_MARK_ROWS")
    lines.append("// {name, text, sentence marks (else clause marks), {pieces}}")
    for name, text, marks in MARKS:
        pieces = ", ".join(c_string(p) for p in split_after_marks(text, marks))
        lines.append("{%s, %s, %s, {%s}}," % (c_string(name), c_string(text),
                                              "true" if marks == SENTENCE else "false", pieces))
    lines.append("#endif")
    lines.append("#ifdef RECORD_LINE_ROWS")
    lines.append("// {name, piece, lines}")
    for name, text in LINES:
        lines.append("{%s, %s, %s}," % (c_string(name), c_string(text), c_string(subtitle_lines(text))))
    lines.append("#endif")
    lines.append("#ifdef RECORD_SIDE_FILE_ROWS")
    lines.append("// {name, video, fps, frames, narration, captions, chapters, pronunciations, voice, spoken,")
    lines.append("//  silent, silent_reason, srt, vtt, chapters.txt, narration.txt (nullptr: no file), reply}")
    for s in SCENARIOS:
        files, reply = side_files(s)

        def cues(lst):
            return "{" + ", ".join("{%d, %d, %s%s}" % (a, b, c_string(t), ", true" if silent else "")
                                   for a, b, t, *silent in lst) + "}"

        chapters = "{" + ", ".join("{%d, %s}" % (f, c_string(t)) for f, t in s["chapters"]) + "}"
        prons = "{" + ", ".join("{%s, %s}" % (c_string(w), c_string(p)) for w, p in s["pronunciations"]) + "}"

        def file(key):
            return c_string(files[key]) if key in files else "nullptr"

        lines.append("{%s, %s, %d, %d, %s, %s, %s, %s, %s, %d, %d, %s," % (
            c_string(s["name"]), c_string(s["video"]), s["fps"], s["frames"], cues(s["narration"]),
            cues(s["captions"]), chapters, prons, c_string(s["voice"]), s["spoken"], s["silent"],
            c_string(s["silent_reason"]) if s["silent_reason"] else "nullptr"))
        lines.append(" %s, %s, %s, %s," % (file("srt"), file("vtt"), file("chapters.txt"), file("narration.txt")))
        lines.append(" %s}," % c_string(json.dumps(reply, ensure_ascii=False)))
    lines.append("#endif")
    lines.append("#ifdef RECORD_TIME_ROWS")
    lines.append("// {seconds, srt time, vtt time, clock time}")
    for t in [0.0, -2.0, 0.0004, 0.0005, 0.9995, 59.999, 75.5, 3599.9996, 3600.0, 3725.25, 86399.5, 360000.0,
              1 / 3, 2 / 3]:
        lines.append("{%s, %s, %s, %s}," % (c_double(t), c_string(subtitle_time(t, ",")),
                                             c_string(subtitle_time(t, ".")), c_string(clock_time(t))))
    lines.append("#endif")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "record_side_files.inc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
