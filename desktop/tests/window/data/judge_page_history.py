#!/usr/bin/env python3
"""Judges the page history sentences through the program's control mode.

Usage: judge_page_history.py PROGRAM SENTENCES [--show]

Each case runs in a fresh control session of the program (with --headless,
so that it runs under a virtual display of its own when there is none), on a
data folder of its own. Every line is sent with a "wait idle" after it; the
reply of the line (and of the steps its sentence became) and the state of the
"wait idle" reply are judged against the line's expectation. Prints one line
per judged sentence that is wrong (all of them with --show) and the counts:
done and right, refused by name, wrong.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

SCALE = {
    # length
    'm': ('L', 1.0), 'cm': ('L', 0.01), 'mm': ('L', 0.001), 'km': ('L', 1000.0), 'ft': ('L', 0.3048),
    # time
    's': ('T', 1.0), 'min': ('T', 60.0), 'h': ('T', 3600.0), 'day': ('T', 86400.0), 'd': ('T', 86400.0),
    'yr': ('T', 31557600.0),
    # flow
    'm^3/s': ('Q', 1.0), 'L/s': ('Q', 0.001), 'm^3/d': ('Q', 1.0 / 86400), 'm^3/day': ('Q', 1.0 / 86400),
    # stress
    'Pa': ('P', 1.0), 'kPa': ('P', 1000.0),
}


def parse_cases(path):
    cases = []
    for raw in open(path, encoding='utf-8'):
        line = raw.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        if line.startswith('page '):
            cases.append({'page': line[5:].strip(), 'lines': []})
            continue
        kind, rest = line.split(' ', 1)
        text, expect = rest.rsplit(' => ', 1)
        cases[-1]['lines'].append((kind, text.strip(), expect.strip()))
    return cases


class Session:
    def __init__(self, program, data):
        env = dict(os.environ)
        env.update({'XDG_DATA_HOME': data, 'ZUMIRA_FRAME_PACING': 'off', 'ZUMIRA_FIGURE_CLOCK': 'off'})
        self.proc = subprocess.Popen([program, '--headless', '--control', '--size', '1100x760'],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=env, text=True, bufsize=1)

    def send(self, line):
        """The replies of the line and of the steps it became, and the idle state after."""
        self.proc.stdin.write(line + '\nwait idle\n')
        self.proc.stdin.flush()
        replies = []
        while True:
            out = self.proc.stdout.readline()
            if not out:
                raise RuntimeError('the program ended')
            out = out.strip()
            if not out.startswith('{'):
                continue
            r = json.loads(out)
            if 'done' in r:
                continue
            replies.append(r)
            if r.get('action') == 'wait idle':
                return replies[:-1], r.get('state', {})

    def close(self):
        try:
            self.proc.stdin.write('quit\n')
            self.proc.stdin.flush()
            self.proc.wait(timeout=20)
        except Exception:
            self.proc.kill()


def inputs_of(state):
    out = {}
    for f in (state.get('inputs') or {}).get('fields') or []:
        out[f.get('symbol')] = (str(f.get('value', '')), str(f.get('unit', '')))
    return out


def open_key(state):
    cap = state.get('capability') or {}
    path = cap.get('open') or ''
    return path.split('/', 1)[1] if '/' in path else ''


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def same_value(have, want):
    """have: (value, unit) of the form; want: 'value [unit]'."""
    hv, hu = have
    parts = want.split(' ', 1)
    wv, wu = parts[0], (parts[1] if len(parts) > 1 else None)
    if ',' in wv or ',' in hv:
        return hv.replace(' ', '') == wv.replace(' ', '')
    a, b = number(hv), number(wv)
    if a is None or b is None:
        return hv.strip() == wv.strip() and (wu is None or wu == hu)
    if wu is not None and wu != hu:
        if wu in SCALE and hu in SCALE and SCALE[wu][0] == SCALE[hu][0]:
            a, b = a * SCALE[hu][1], b * SCALE[wu][1]
        else:
            return False
    return abs(a - b) <= 1e-9 * max(abs(a), abs(b), 1e-300)


def judge(expect, replies, state, before, before_key, memory):
    """'right', 'refused' or 'wrong: why' for one alternative."""
    ok = bool(replies) and all(r.get('ok') for r in replies)
    error = ' '.join(r.get('error', '') for r in replies if not r.get('ok'))
    says = ' '.join(r.get('say', '') for r in replies)
    now = inputs_of(state)
    key = open_key(state)
    if expect.startswith('!'):
        want = expect[1:].strip()
        if ok:
            return 'wrong: done, not refused'
        if want and want.lower() not in error.lower():
            return 'wrong: refused without naming "%s": %s' % (want, error[:200])
        if key == before_key and now != before:
            return 'wrong: refused, yet values changed'
        return 'refused'
    if not ok:
        return 'wrong: refused: ' + error[:200]
    if expect.startswith('open '):
        want = expect[5:].strip()
        if key == before_key:
            return 'wrong: stayed on the page'
        if want != '*' and key != want:
            return 'wrong: opened ' + key
        return 'right'
    if expect.startswith('page '):
        want = expect[5:].strip()
        shown = key or state.get('view', '')
        return 'right' if shown == want or (want == 'home' and not key) else 'wrong: shows ' + shown
    if key != before_key:
        # Back on a page shown before: judged from that page as it last was.
        if key not in memory:
            return 'wrong: left the page for ' + (key or state.get('view', ''))
        before = memory[key]
    if expect == 'same':
        return 'right' if now == before else 'wrong: values changed: %s' % changed(before, now)
    if expect.startswith('say '):
        want = expect[4:].strip()
        if now != before:
            return 'wrong: values changed: %s' % changed(before, now)
        if want.lower() not in says.lower():
            return 'wrong: says "%s"' % says[:200]
        return 'right'
    wanted = {}
    for part in expect.split(';'):
        sym, val = part.strip().split('=', 1)
        wanted[sym.strip()] = val.strip()
    for sym, val in wanted.items():
        if sym not in now:
            return 'wrong: no input %s' % sym
        if not same_value(now[sym], val):
            return 'wrong: %s is %s %s' % (sym, now[sym][0], now[sym][1])
    for sym, have in now.items():
        if sym not in wanted and sym in before and before[sym] != have:
            return 'wrong: %s changed to %s %s' % (sym, have[0], have[1])
    return 'right'


def changed(before, now):
    return ', '.join('%s %s->%s' % (s, before.get(s, ('', ''))[0], v[0]) for s, v in now.items() if before.get(s) != v)


def main():
    program, sentences = sys.argv[1], sys.argv[2]
    show = '--show' in sys.argv
    counts = {'right': 0, 'refused': 0, 'wrong': 0}
    for case in parse_cases(sentences):
        with tempfile.TemporaryDirectory(prefix='zu-judge-') as data:
            session = Session(program, data)
            try:
                _, state = session.send('open civil_engineering/' + case['page'])
                memory = {open_key(state): inputs_of(state)}
                key = open_key(state)
                for kind, text, expect in case['lines']:
                    line = ('do ' + text) if kind == 'do' else text
                    before_key = key
                    before = memory.get(key, {})
                    replies, state = session.send(line)
                    verdicts = [judge(alt.strip(), replies, state, before, before_key, memory) for alt in expect.split(' || ')]
                    verdict = next((v for v in verdicts if not v.startswith('wrong')), verdicts[0])
                    key = open_key(state)
                    if key:
                        memory[key] = inputs_of(state)
                    if kind == 'do':
                        counts['wrong' if verdict.startswith('wrong') else verdict] += 1
                    if show or verdict.startswith('wrong'):
                        print('%-8s %s | %s => %s | %s' % (verdict.split(':')[0], case['page'], line, expect,
                                                           verdict if verdict.startswith('wrong') else ''))
                        says = ' '.join(r.get('say', '') or r.get('error', '') for r in replies)
                        if verdict.startswith('wrong') and says:
                            print('         said: ' + says[:300])
            finally:
                session.close()
    total = sum(counts.values())
    print('sentences %d: done and right %d, refused by name %d, wrong %d' % (
        total, counts['right'], counts['refused'], counts['wrong']))


if __name__ == '__main__':
    main()
