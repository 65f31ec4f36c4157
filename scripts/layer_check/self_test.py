"""Plants every form of a wrong dependency in scratch copies of the tree and
checks that each is refused for its own reason."""

import concurrent.futures
import os
import shutil
import sys
import tempfile

from .build import Build, configure
from .common import jobs, phase, real, repository, run
from .judge import Check
from .layer_map import LayerMap
from .plants import (FOLDER_FORMS, INCLUDES, KEPT, LINKED, LINK_FORMS, NOWHERE_FORMS, OLD_LINKS, OLD_SYMBOLS,
                     SYMBOL_FORMS, WALL_FORMS)


def copy_tree(root, tree):
    """The tree's sources and build files, without its builds."""
    def ignored(folder, names):
        if folder != root and 'CMakeCache.txt' in names:
            return names
        return [n for n in names if n.startswith('.') or n == '__pycache__' or
                os.path.exists(os.path.join(folder, n, 'CMakeCache.txt'))]
    shutil.copytree(root, tree, symlinks=True, ignore=ignored)


def apply_cmake(tree, edit):
    path = os.path.join(tree, edit['cmake'])
    text = open(path, encoding='utf-8').read()
    statement = edit['statement']
    if statement is None:
        return None
    if edit['replace'] is not None:
        if edit['replace'] not in text:
            return '%s has no line %s to plant a link in' % (edit['cmake'], edit['replace'])
        text = text.replace(edit['replace'], statement, 1)
    elif edit['after'] is not None:
        lines = text.split('\n')
        at = next((i for i, line in enumerate(lines) if edit['after'] in line), None)
        if at is None:
            return '%s has no line %s to plant after' % (edit['cmake'], edit['after'])
        text = '\n'.join(lines[:at + 1] + [statement] + lines[at + 1:])
    else:
        text = text.rstrip('\n') + '\n' + statement + '\n'
    open(path, 'w', encoding='utf-8').write(text)
    return None


def line_of(tree, path, text):
    for number, line in enumerate(open(os.path.join(tree, path), encoding='utf-8'), 1):
        if text in line:
            return number
    return None


def compile_plants(build, plants):
    """Compiles each plant that must (or must not) compile with its own
    command: (plant, compiled, output)."""
    commands = {tu['file']: tu for tu in build.tus}
    jobs_list = []
    for item in plants:
        path = os.path.join(build.root, item['path'])
        jobs_list.append((item, commands.get(path)))

    def one(job):
        item, tu = job
        if tu is None:
            return item, None, 'no compile command: the build compiles no such file'
        result = run(tu['command'], cwd=tu['directory'])
        return item, result.returncode == 0, result.stdout
    with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
        return list(pool.map(one, jobs_list))


# Three scratch trees: the files planted in a tree whose CMake files are the
# tree's own (so that the right files beside them are judged as the build
# really gives them); the CMake statements with the files that show them;
# and the new spellings of a link apart from the old link lines, so that no
# link is brought in by another plant before its own.
PHASES = (
    (('includes of the last round', INCLUDES), ('symbols of the last round', OLD_SYMBOLS),
     ('files on no unit', NOWHERE_FORMS), ('symbols no link shows', SYMBOL_FORMS),
     ('subfolders behind a wall', WALL_FORMS)),
    (('link lines of the last round', OLD_LINKS),
     ('include folders, definitions, forced includes and generated headers', FOLDER_FORMS)),
    (('spellings of a link', LINK_FORMS),),
)


def expectations(tree, groups):
    """Each refusal a plant must draw: (group, path prefix, reason, 1 for a
    plant's first refusal), a CMake statement's found by its line."""
    found = []
    for group, items in groups:
        for item in items:
            for index, (locator, reason) in enumerate(item['refusals']):
                if 'cmake' in item and locator == '*':
                    prefix = item['cmake']
                elif 'cmake' in item:
                    text = item['statement'].split('\n')[0] if locator == '@' else locator
                    prefix = '%s:%s' % (item['cmake'], line_of(tree, item['cmake'], text))
                else:
                    prefix = item['path']
                found.append((group, prefix, reason, 1 if index == 0 else 0))
    return found


def run_phase(root, seed, scratch, groups, first):
    """Plants one phase's forms in a fresh copy of the tree, configures and
    judges it: (expected refusals, refusals, failures)."""
    failures = []
    tree, folder = os.path.join(scratch, 'tree'), os.path.join(scratch, 'build')
    copy_tree(root, tree)
    items = [item for _, group in groups for item in group]
    files = [item for item in items if 'path' in item]
    judged = set()
    for item in files:
        path = os.path.join(tree, item['path'])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, 'w', encoding='utf-8').write(item['text'].replace('@TREE@', tree) + '\n')
        judged.add(item['path'])
    if first:
        for path, text in KEPT:
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            open(os.path.join(tree, path), 'w', encoding='utf-8').write(text + '\n')
            judged.add(path)
        for path, target in LINKED:
            os.symlink(target, os.path.join(tree, path))
    for edit in (item for item in items if 'cmake' in item):
        problem = apply_cmake(tree, edit)
        if problem:
            failures.append(problem)
    expected = expectations(tree, groups)
    phase('start')
    configure(tree, folder, seed)
    phase('configured a planted tree')
    build = Build(tree, folder)
    for item, ok, output in compile_plants(build, [item for item in files if item['compile']]):
        if ok is None or ok != (item['compile'] == 'compiles'):
            failures.append('the plant %s %s:\n%s' % (
                item['path'], 'did not compile' if item['compile'] == 'compiles' else 'compiled past its wall',
                output[-1500:]))
    phase('compiled its plants')
    check = Check(tree, LayerMap(os.path.join(tree, 'cmake', 'layers.map')), build, judged=judged)
    check.check_includes()
    phase('judged its includes')
    check.check_links(scratch, partial=True)
    return expected, sorted(check.problems), failures


def self_test(seed):
    root = repository()
    failures, counts, all_problems = [], {}, []
    for index, groups in enumerate(PHASES):
        with tempfile.TemporaryDirectory(prefix='check-layers-self-test.') as scratch:
            expected, problems, phase_failures = run_phase(root, seed, real(scratch), groups, index == 0)
        failures += phase_failures
        all_problems += problems

        def refused(prefix, reason):
            return any(line.startswith(prefix + ':') and reason in line for line in problems)
        for group, prefix, reason, first in expected:
            counts[group] = counts.get(group, 0) + first
            if not refused(prefix, reason):
                failures.append('the planted %s was not refused as "%s"' % (prefix, reason))
        for item in (item for _, group in groups for item in group if item.get('kept')):
            wrong = [line for line in problems if line.startswith(item['path'] + ':')]
            if wrong:
                failures.append('the right %s was refused:\n  %s' % (item['path'], '\n  '.join(wrong)))
        if index == 0:
            for path, target in LINKED:
                counts['symbolic links'] = counts.get('symbolic links', 0) + 1
                if not refused(path, 'a symbolic link'):
                    failures.append('the planted link %s was not refused as a symbolic link' % path)
            for path, _ in KEPT:
                wrong = [line for line in problems if line.startswith(path + ':')]
                if wrong:
                    failures.append('the right %s was refused:\n  %s' % (path, '\n  '.join(wrong)))
    if failures:
        print('\n'.join('check-layers self-test: ' + f for f in failures), file=sys.stderr)
        if os.environ.get('CHECK_LAYERS_VERBOSE'):
            print('\n'.join(all_problems), file=sys.stderr)
        return 1
    kept = len(KEPT) + sum(1 for groups in PHASES for _, group in groups for item in group if item.get('kept'))
    print('check-layers self-test: passed: %s refused, each for its own reason; %d right files kept' % (
        ', '.join('%d %s' % (n, group) for group, n in counts.items()), kept))
    return 0
