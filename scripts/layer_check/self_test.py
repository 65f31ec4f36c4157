"""Plants every form of a wrong dependency in scratch copies of the tree and
checks that each is refused for its own reason."""

import concurrent.futures
import os
import shutil
import sys
import tempfile

from .build import Build, configure
from .links import Check
from .plants import LINKED, PHASES
from .tree import Map, jobs, phase, real, run


def plant(tree, item):
    """Writes a file, or a statement added to a CMake file or the map (after
    the line holding AFTER, else at its end) or changed into it (REPLACE);
    a failure, or None."""
    path = os.path.join(tree, item.get('path') or item['cmake'])
    if 'path' in item:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, 'w', encoding='utf-8').write(item['text'].replace('@TREE@', tree) + '\n')
        return None
    lines, key = open(path, encoding='utf-8').read().rstrip('\n').split('\n'), item['replace'] or item['after']
    at = next((i for i, line in enumerate(lines) if key and key in line), None)
    if key and at is None:
        return '%s has no line "%s" to plant at' % (item['cmake'], key)
    if item['replace']:
        lines[at] = lines[at].replace(item['replace'], item['statement'])
    elif item['statement'] is not None:
        lines.insert(len(lines) if at is None else at + 1, item['statement'])
    open(path, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
    return None


def prefix(tree, item, locator):
    """Where a plant's refusal is: its file, or the line of a CMake file
    holding its statement (or the text given), the CMake file ("*"), or
    where "=" says."""
    if 'path' in item or locator == '*' or locator.startswith('='):
        return item.get('path', locator[1:] if locator.startswith('=') else item.get('cmake'))
    text = item['statement'].split('\n')[0] if locator == '@' else locator
    return '%s:%s' % (item['cmake'], next((n for n, line in enumerate(open(os.path.join(tree, item['cmake'])), 1)
                                           if text in line), None))


def compile_plant(build, item):
    """Compiles a plant with its own command, listing what it opens beside
    its object: a failure, or None."""
    tu = build.tu_of.get(real(os.path.join(build.root, item['path'])))
    if tu is not None:
        os.makedirs(os.path.dirname(tu['object']), exist_ok=True)
        result = run(tu['command'] + ['-MD', '-MF', tu['object'] + '.d'], cwd=tu['directory'])
    if tu is None or (result.returncode == 0) != (item['compile'] == 'compiles'):
        return 'the plant %s %s:\n%s' % (item['path'], 'did not compile' if item['compile'] == 'compiles' else
                                         'compiled past its wall', result.stdout[-1500:] if tu else 'no compile command')
    return None


def run_phase(root, seed, scratch, groups, first):
    """Plants one phase's forms in a fresh copy of the tree, configures it,
    compiles its plants and judges it: (refusals, failures)."""
    tree, folder, items = os.path.join(scratch, 'tree'), os.path.join(scratch, 'build'), [i for _, g in groups for i in g]
    shutil.copytree(root, tree, symlinks=True, ignore=lambda at, names: [
        n for n in names if n.startswith('.') or n == '__pycache__' or os.path.exists(os.path.join(at, n, 'CMakeCache.txt'))])
    failures = [plant(tree, item) for item in items]
    for path, target in LINKED if first else []:
        os.symlink(target, os.path.join(tree, path))
    phase('start')
    configure(tree, folder, seed)
    build = Build(tree, folder, folder, Map(os.path.join(tree, 'cmake', 'layers.map')))
    phase('configured a planted tree')
    with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
        failures += pool.map(lambda item: compile_plant(build, item), [i for i in items if i.get('compile')])
    phase('compiled its plants')
    check = Check(build, judged={item['path'] for item in items if 'path' in item})
    check.check_includes()
    phase('judged its includes')
    check.check_links(scratch)
    problems = sorted(check.problems)
    refused = lambda where, reason: any(line.startswith(where + ':') and reason in line for line in problems)
    expected = [(prefix(tree, item, locator), reason) for item in items for locator, reason in item['refusals']]
    expected += [(path, 'a symbolic link') for path, _ in LINKED if first]
    failures += ['the planted %s was not refused as "%s"' % (w, r) for w, r in expected if not refused(w, r)]
    for path in [item['path'] for item in items if item.get('kept')]:
        wrong = [line for line in problems if line.startswith(path + ':')]
        failures += ['the right %s was refused:\n  %s' % (path, '\n  '.join(wrong))] if wrong else []
    return problems, [f for f in failures if f]


def self_test(root, seed):
    failures, said = [], []
    for index, groups in enumerate(PHASES):
        with tempfile.TemporaryDirectory(prefix='check-layers-self-test.') as scratch:
            problems, more = run_phase(root, seed, real(scratch), groups, index == 0)
        failures, said = failures + more, said + problems
    if failures:
        print('\n'.join('check-layers self-test: ' + f for f in failures + (said if os.environ.get('CHECK_LAYERS_VERBOSE')
                                                                             else [])), file=sys.stderr)
        return 1
    groups = [(group, items) for phase_groups in PHASES for group, items in phase_groups]
    print('check-layers self-test: passed: %s, %d symbolic links refused, each for its own reason; %d right files kept' % (
        ', '.join('%d %s' % (sum(1 for i in items if i['refusals'] or i.get('compile') == 'fails'), group)
                  for group, items in groups), len(LINKED), sum(1 for _, items in groups for i in items if i.get('kept'))))
    return 0
