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


def plant_cmake(tree, edit):
    """Writes a statement into a CMake file (or the map); a failure, or None."""
    path = os.path.join(tree, edit['cmake'])
    lines = open(path, encoding='utf-8').read().rstrip('\n').split('\n')
    if edit['replace'] is not None or edit['after'] is not None:
        at = next((i for i, line in enumerate(lines) if (edit['replace'] or edit['after']) in line), None)
        if at is None:
            return '%s has no line "%s" to plant at' % (edit['cmake'], edit['replace'] or edit['after'])
        lines[at:at + 1] = [lines[at].replace(edit['replace'], edit['statement'])] if edit['replace'] else \
            [lines[at], edit['statement']]
    elif edit['statement'] is not None:
        lines.append(edit['statement'])
    open(path, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
    return None


def prefix(tree, item, locator):
    """Where a plant's refusal is: its file, or the line of a CMake file
    holding its statement (or the text given), or the CMake file ("*")."""
    if 'path' in item or locator == '*' or locator.startswith('target:'):
        return item.get('path', locator[7:] if locator.startswith('target:') else item.get('cmake'))
    text = item['statement'].split('\n')[0] if locator == '@' else locator
    return '%s:%s' % (item['cmake'], next((n for n, line in enumerate(open(os.path.join(tree, item['cmake'])), 1)
                                           if text in line), None))


def compile_plant(build, item):
    """Compiles a plant with its own command, listing what it opens beside
    its object: (plant, whether it compiled, what the compiler said)."""
    tu = build.tu_of.get(real(os.path.join(build.root, item['path'])))
    if tu is None:
        return item, None, 'no compile command: the build compiles no such file'
    os.makedirs(os.path.dirname(tu['object']), exist_ok=True)
    result = run(tu['command'] + ['-MD', '-MF', tu['object'] + '.d'], cwd=tu['directory'])
    return item, result.returncode == 0, result.stdout


def run_phase(root, seed, scratch, groups, first):
    """Plants one phase's forms in a fresh copy of the tree, configures and
    judges it: ([(group, line prefix, reason, whether the plant's first)],
    refusals, failures)."""
    tree, folder, failures, expected, judged = os.path.join(scratch, 'tree'), os.path.join(scratch, 'build'), [], [], set()
    shutil.copytree(root, tree, symlinks=True, ignore=lambda at, names: [
        n for n in names if n.startswith('.') or n == '__pycache__' or
        os.path.exists(os.path.join(at, n, 'CMakeCache.txt'))])
    for item in (item for _, items in groups for item in items):
        if 'cmake' in item:
            failures.append(plant_cmake(tree, item))
        else:
            path = os.path.join(tree, item['path'])
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, 'w', encoding='utf-8').write(item['text'].replace('@TREE@', tree) + '\n')
            judged.add(item['path'])
    for path, target in LINKED if first else []:
        os.symlink(target, os.path.join(tree, path))
    expected = [(group, prefix(tree, item, locator), reason, i == 0 and item.get('compile') != 'fails')
                for group, items in groups for item in items for i, (locator, reason) in enumerate(item['refusals'])]
    expected += [(group, None, None, True) for group, items in groups for item in items if item.get('compile') == 'fails']
    phase('start')
    configure(tree, folder, seed)
    build = Build(tree, folder, folder, Map(os.path.join(tree, 'cmake', 'layers.map')))
    phase('configured a planted tree')
    plants = [item for _, items in groups for item in items if item.get('compile')]
    with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
        for item, compiled, said in pool.map(lambda item: compile_plant(build, item), plants):
            if compiled is None or compiled != (item['compile'] == 'compiles'):
                failures.append('the plant %s %s:\n%s' % (item['path'], 'did not compile' if item['compile'] == 'compiles'
                                                          else 'compiled past its wall', said[-1500:]))
    phase('compiled its plants')
    check = Check(build, judged=judged)
    check.check_includes()
    phase('judged its includes')
    check.check_links(scratch)
    return expected, sorted(check.problems), [f for f in failures if f]


def self_test(root, seed):
    failures, counts, said = [], {}, []
    for index, groups in enumerate(PHASES):
        with tempfile.TemporaryDirectory(prefix='check-layers-self-test.') as scratch:
            expected, problems, phase_failures = run_phase(root, seed, real(scratch), groups, index == 0)
        failures += phase_failures
        said += problems
        refused = lambda where, reason: any(line.startswith(where + ':') and reason in line for line in problems)
        for group, where, reason, first in expected:
            counts[group] = counts.get(group, 0) + first
            if where and not refused(where, reason):
                failures.append('the planted %s was not refused as "%s"' % (where, reason))
        for path in [item['path'] for _, items in groups for item in items if item.get('kept')]:
            wrong = [line for line in problems if line.startswith(path + ':')]
            failures += ['the right %s was refused:\n  %s' % (path, '\n  '.join(wrong))] if wrong else []
        for path, _ in LINKED if index == 0 else []:
            counts['symbolic links'] = counts.get('symbolic links', 0) + 1
            failures += [] if refused(path, 'a symbolic link') else ['the planted link %s was not refused' % path]
    if failures:
        print('\n'.join('check-layers self-test: ' + f for f in failures), file=sys.stderr)
        if os.environ.get('CHECK_LAYERS_VERBOSE'):
            print('\n'.join(said), file=sys.stderr)
        return 1
    print('check-layers self-test: passed: %s refused, each for its own reason; %d right files kept' % (
        ', '.join('%d %s' % (n, group) for group, n in counts.items()),
        sum(1 for groups in PHASES for _, items in groups for item in items if item.get('kept'))))
    return 0
