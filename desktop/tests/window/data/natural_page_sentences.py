#!/usr/bin/env python3
"""Runs the natural page sentences through the program's control mode.

Usage:
  natural_page_sentences.py PROGRAM SENTENCES OUT.jsonl
      runs every case (a fresh control session each, on a data folder of its
      own) and writes one line a sentence: what the "do" replied (ok, plan,
      say, error), whether every action it became ran, and the page's values
      and answer once the window is idle.
  natural_page_sentences.py --compare BASE.jsonl NEW.jsonl
      lists every sentence whose outcome differs, and counts those the new
      build reads less of: done before (every action ran) and refused, or
      failing in an action, now.
"""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def parse_cases(path):
    cases = []
    for raw in open(path, encoding='utf-8'):
        line = raw.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        if line.startswith('page '):
            cases.append({'page': line[5:].strip(), 'lines': []})
        elif line.startswith('do '):
            cases[-1]['lines'].append(line[3:].strip())
    return cases


def fields(state):
    out = {}
    for f in ((state.get('inputs') or {}).get('fields') or []):
        out[f.get('symbol')] = (f.get('value') + (' ' + f['unit'] if f.get('unit') else '')).strip()
    return out


def run_case(program, case):
    data = tempfile.mkdtemp(prefix='zu-natural-')
    env = dict(os.environ, XDG_DATA_HOME=data, ZUMIRA_FRAME_PACING='off', ZUMIRA_FIGURE_CLOCK='off')
    proc = subprocess.Popen([program, '--headless', '--control', '--size', '1100x760'], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True, bufsize=1)

    def send(line):
        proc.stdin.write(line + '\nwait idle\n')
        proc.stdin.flush()
        replies = []
        while True:
            out = proc.stdout.readline()
            if not out:
                raise RuntimeError('the program ended')
            out = out.strip()
            if not out.startswith('{'):
                continue
            r = json.loads(out)
            if r.get('action') == 'wait idle':
                return replies, r.get('state', {})
            replies.append(r)

    results = []
    send('open civil_engineering/' + case['page'])
    for sentence in case['lines']:
        replies, state = send('do ' + sentence)
        do = replies[0] if replies else {}
        actions = replies[1:]
        answer = state.get('answer') or {}
        results.append({
            'page': case['page'], 'sentence': sentence, 'ok': do.get('ok'), 'plan': do.get('plan'),
            'say': do.get('say'), 'error': do.get('error'),
            'ran': all(a.get('ok') for a in actions), 'failed': [a.get('error') for a in actions if not a.get('ok')],
            'open': (state.get('capability') or {}).get('open'), 'values': fields(state),
            'answer': {v.get('symbol'): v.get('value') for v in (answer.get('values') or [])},
            'answer_state': answer.get('state'),
        })
    proc.stdin.write('quit\n')
    proc.stdin.flush()
    proc.wait(timeout=60)
    return results


def run(program, sentences, out_path):
    cases = parse_cases(sentences)
    with ThreadPoolExecutor(max_workers=int(os.environ.get('ZU_SESSIONS', '3'))) as pool:
        done = list(pool.map(lambda c: run_case(program, c), cases))
    with open(out_path, 'w', encoding='utf-8') as out:
        for results in done:
            for r in results:
                out.write(json.dumps(r) + '\n')
    lines = [r for results in done for r in results]
    print(f"{len(lines)} sentences on {len(cases)} pages: {sum(1 for r in lines if r['ok'] and r['ran'])} done, "
          f"{sum(1 for r in lines if not r['ok'])} refused, {sum(1 for r in lines if r['ok'] and not r['ran'])} "
          f"with an action that failed")


def did(r):
    return bool(r['ok'] and r['ran'] and (r['plan'] or r['say']))


def compare(base_path, new_path):
    base = [json.loads(l) for l in open(base_path, encoding='utf-8')]
    new = [json.loads(l) for l in open(new_path, encoding='utf-8')]
    less = 0
    for b, n in zip(base, new):
        keys = ('ok', 'plan', 'say', 'error', 'ran', 'values', 'open')
        if all(b[k] == n[k] for k in keys):
            continue
        mark = 'LESS' if did(b) and not did(n) else 'diff'
        less += mark == 'LESS'
        print(f"{mark} {b['page']} | {b['sentence']}")
        for k in keys:
            if b[k] != n[k]:
                print(f"    {k}: {b[k]!r}\n      -> {n[k]!r}")
    print(f"{len(base)} sentences; {less} done before and not now")


if __name__ == '__main__':
    if sys.argv[1] == '--compare':
        compare(sys.argv[2], sys.argv[3])
    else:
        run(sys.argv[1], sys.argv[2], sys.argv[3])
