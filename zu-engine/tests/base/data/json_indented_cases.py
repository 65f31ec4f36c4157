"""Expected texts of the indented JSON layout: Python's json.dumps with
indent=2 and ensure_ascii=False writes the same layout (two spaces a level,
", " never, ": " after keys, empty containers as [] and {}).

Run: python3 json_indented_cases.py > json_indented_cases.inc
"""
import json

CASES = [
    '{"b": 2.5, "a": [1, [], {}, {"c": null}], "d": "é\\n"}',
    '[]',
    '{}',
    '[[[]], [true, false]]',
    '"text"',
    '{"x": {"y": {"z": [0]}}}',
]


def cpp_string(text):
    out = '"'
    for ch in text:
        if ch == '"':
            out += '\\"'
        elif ch == '\\':
            out += '\\\\'
        elif ch == '\n':
            out += '\\n'
        else:
            out += ch
    return out + '"'


for case in CASES:
    indented = json.dumps(json.loads(case), indent=2, ensure_ascii=False)
    print('{%s, %s},' % (cpp_string(case), cpp_string(indented)))
