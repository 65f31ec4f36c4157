"""Plants every form of a wrong dependency in scratch copies of the tree and
checks that each is refused for its own reason, by the rule that says it:
every rule refuses a plant of its own."""

import concurrent.futures
import os
import re
import shutil
import sys
import tempfile

from .build import Build, configure
from .includes import RULES
from .links import Check
from .plants import LINKED, PHASES
from .tree import Failure, Map, jobs, phase, real, run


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


def compile_plants(build, seed, items):
    """Compiles the plants with the compilers the build uses (clang for the
    tests' own code, through the build's own command, whose precompiled
    header is the seed build's: no plant changes it), each listing what it
    opens beside its object. The failures."""
    tus = {item['path']: build.tu_of.get(real(os.path.join(build.root, item['path']))) for item in items}
    commands = build.full_commands([tu for tu in tus.values() if tu])

    def one(item):
        tu = tus[item['path']]
        command = tu and commands.get(tu.file, '')
        if 'test-compiler' in (command or ''):
            command = ['bash', '-c', re.sub(re.escape(build.folder) + r'(/\S*cmake_pch\S*)', lambda m: seed + m.group(1)
                                            if os.path.exists(seed + m.group(1)) else m.group(0), command)]
        elif command:
            command = tu.command + ['-MD', '-MF', tu.object + '.d']
        if command:
            os.makedirs(os.path.dirname(tu.object), exist_ok=True)
            result = run(command, cwd=build.folder if command[0] == 'bash' else tu.directory,
                         env=dict(os.environ, CCACHE_DISABLE='1'))
        if not command or (result.returncode == 0) != (item['compile'] == 'compiles'):
            return 'the plant %s %s:\n%s' % (item['path'], 'did not compile' if item['compile'] == 'compiles' else
                                             'compiled past its wall', result.stdout[-1500:] if command else 'no command')
    with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
        return list(pool.map(one, items))


def listing(tree):
    """Every file of a tree, outside its builds and hidden folders."""
    found = set()
    for folder, dirs, names in os.walk(tree):
        dirs[:] = [d for d in dirs if not d.startswith('.') and not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt'))]
        found |= {os.path.relpath(os.path.join(folder, n), tree) for n in names}
    return found


def run_phase(root, seed, scratch, groups, first):
    """Plants one phase's forms in a fresh copy of the tree, configures it,
    compiles its plants and judges it: (refusals, failures). A phase of
    forms CMake refuses only configures."""
    tree, folder, items = os.path.join(scratch, 'tree'), os.path.join(scratch, 'build'), [i for _, g in groups for i in g]
    shutil.copytree(root, tree, symlinks=True, ignore=lambda at, names: [
        n for n in names if n.startswith('.') or n == '__pycache__' or os.path.exists(os.path.join(at, n, 'CMakeCache.txt'))])
    failures = [plant(tree, item) for item in items]
    for path, target in LINKED if first else []:
        os.symlink(target, os.path.join(tree, path))
    phase('start')
    before = listing(tree)
    refused = [item['configure'] for item in items if 'configure' in item]
    try:
        configure(tree, folder, seed)
    except Failure as failure:
        if not refused:
            raise
        failures += ['configuring did not refuse "%s":\n%s' % (r, failure) for r in refused if r not in
                     re.sub(r'\s+', ' ', str(failure))]
        return [], [f for f in failures if f]
    failures += ['configuring the tree did not refuse "%s"' % r for r in refused]
    build = Build(tree, folder, folder, Map(os.path.join(tree, 'cmake', 'layers.map')))
    phase('configured a planted tree')
    failures += compile_plants(build, seed, [i for i in items if i.get('compile')])
    phase('compiled its plants')
    check = Check(build, judged={item['path'] for item in items if 'path' in item})
    for rel in sorted(listing(tree) - before):
        check.configure_wrote_the_sources(rel)
    check.check_includes()
    phase('judged its includes')
    check.check_links(scratch)
    problems = sorted(check.problems, key=str)
    expected = [(prefix(tree, item, locator), reason) for item in items for locator, reason in item['refusals']]
    expected += [(path, 'a symbolic link') for path, _ in LINKED if first]
    found = []
    for where, reason in expected:
        rules = {p.rule for p in problems if str(p).startswith(where + ':') and reason in p.text}
        failures += [] if rules else ['the planted %s was not refused as "%s"' % (where, reason)]
        found += rules
    for path in [item['path'] for item in items if item.get('kept')]:
        wrong = [str(p) for p in problems if str(p).startswith(path + ':')]
        failures += ['the right %s was refused:\n  %s' % (path, '\n  '.join(wrong))] if wrong else []
    return found, [f for f in failures if f]


def self_test(root, seed):
    failures, found = [], []
    for index, groups in enumerate(PHASES):
        with tempfile.TemporaryDirectory(prefix='check-layers-self-test.') as scratch:
            rules, more = run_phase(root, seed, real(scratch), groups, index == 0)
        failures, found = failures + more, found + rules
    failures += ['no plant is refused by the rule %s' % r for r in RULES if r not in found]
    if failures:
        print('\n'.join('check-layers self-test: ' + f for f in failures), file=sys.stderr)
        return 1
    items = [i for groups in PHASES for _, g in groups for i in g]
    print('check-layers self-test: passed: %d plants refused, each for its own reason (%d symbolic links, %d forms '
          'CMake refuses), and %d right files kept; each rule refused plants of its own:\n%s' % (
              sum(1 for i in items if i['refusals'] or i.get('compile') == 'fails'), len(LINKED),
              sum(1 for i in items if 'configure' in i), sum(1 for i in items if i.get('kept')),
              '\n'.join('  %-36s %3d' % (r, found.count(r)) for r in RULES)))
    return 0
