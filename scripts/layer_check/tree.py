"""The tree's map (cmake/layers.map), read here and nowhere else: its units,
what each stands on and may include, the private folders and the listed
exceptions. The build reads the map through the CMake include this module
writes, beside the walls' include folders it makes (python3 -m
layer_check.tree MAP OUT, run by cmake/LayerMap.cmake)."""

import functools
import os
import re
import shutil
import subprocess
import sys
import time

CPP_NAME = re.compile(r'\.(c|cc|cp|cpp|cxx|c\+\+|C|h|hh|hpp|hxx|h\+\+|H|inl|inc|ipp|tpp|tcc|def|ixx|frag)$')
HELPERS, TESTS = ('tests', 'fixtures', 'tools'), ('tests', 'fixtures')
CODE = ('layer', 'library', 'topic', 'model', 'floor')
LIBRARIES = ('STATIC_LIBRARY', 'SHARED_LIBRARY', 'MODULE_LIBRARY', 'OBJECT_LIBRARY')
EXCEPTIONS = ('weak', 'dlopen', 'link')


class Failure(Exception):
    """The check could not judge (no build, no compiler): exit status 2."""


def run(cmd, **kwargs):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)


@functools.lru_cache(maxsize=None)
def real(path):
    return os.path.realpath(path)


def under(path, folder):
    return path == folder or path.startswith(folder.rstrip('/') + '/')


def jobs():
    return max(1, min(3, len(os.sched_getaffinity(0))))


def phase(name, started=[None, 0]):
    """With CHECK_LAYERS_TIMES set, says how long each step took (and the
    processor time it took, the tools it ran included)."""
    now, used = time.monotonic(), sum(os.times()[:4])
    if os.environ.get('CHECK_LAYERS_TIMES') and started[0] is not None:
        print('check-layers: %-28s %6.2f s, %6.2f s of CPU' % (name, now - started[0], used - started[1]), file=sys.stderr)
    started[:] = now, used


class Unit:
    """A unit of the map: its name and kind, its folders, what it stands on,
    and for the tests, fixtures and tools the unit they serve."""

    def __init__(self, name, kind, folders, on, of=None):
        self.name, self.kind, self.folders, self.on, self.of = name, kind, folders, on, of

    def __str__(self):
        if self.of:
            return {'tests': 'the tests', 'fixtures': 'the test fixtures', 'tools': 'the tools'}[self.kind] + ' of %s' % self.of
        return self.name if self.kind in ('program', 'bench') else '%s %s' % (self.kind, self.name)



class Map:
    def __init__(self, path):
        self.path = path
        self.units, self.privates, self.walls, self.listed = {}, [], {}, set()
        floor_root, floor_on, below, helpers = None, [], [], []
        for number, line in enumerate(open(path, encoding='utf-8'), 1):
            words, where = line.split('#', 1)[0].split(), '%s:%d' % (path, number)
            kind, rest = (words[0], words[1:]) if words else (None, [])
            if kind in ('layer', 'library', 'topic', 'model', 'program', 'bench'):
                at = rest.index('on') if 'on' in rest else len(rest)
                self.add(Unit(rest[0], kind, rest[1:at], rest[at + 1:]), where)
            elif kind == 'floors':
                floor_root, floor_on = rest[0], rest[2:]
            elif kind == 'floor':
                for folder in rest:
                    self.add(Unit(folder, 'floor', [floor_root + '/' + folder], below + floor_on), where)
                below = below + rest
            elif kind in HELPERS:
                helpers.append((kind, rest[0], rest[1:], where))
            elif kind == 'private':
                self.privates.append((rest[0], rest[2:]))
            elif kind == 'wall':
                self.walls[rest[0]] = rest[1]
            elif kind == 'listed':
                self.listed.add(self.exception(rest, where))
            elif kind:
                raise Failure('%s: unknown statement "%s"' % (where, kind))
        for kind, of, folders, where in helpers:
            if of not in self.units:
                raise Failure('%s: no unit "%s"' % (where, of))
            name = '%s of %s' % (kind, of)
            (self.units.get(name) or self.add(Unit(name, kind, [], [of], self.units[of]), where)).folders.extend(folders)
        self.folders = sorted(((f.rstrip('*').rstrip('/'), f.endswith('/*'), u) for u in self.units.values()
                               for f in u.folders), key=lambda f: -len(f[0]))
        for unit in self.units.values():
            for other in unit.on:
                if other not in self.units:
                    raise Failure('%s stands on "%s", which the map does not name' % (unit.name, other))

    @staticmethod
    def exception(words, where):
        """A listed exception: (kind, file or unit, symbol or item). Code
        before main or at the exit is none: nothing the code asks for runs
        there."""
        head, _, reason = ' '.join(words).partition(' -- ')
        if len(head.split()) != 3 or not reason.strip():
            raise Failure('%s: an exception is "listed KIND FILE-OR-UNIT SYMBOL-OR-ITEM -- REASON"' % where)
        if head.split()[0] not in EXCEPTIONS:
            raise Failure('%s: "listed %s" lists no exception: a KIND is one of %s' % (
                where, head.split()[0], ', '.join(EXCEPTIONS)))
        return tuple(head.split())

    def add(self, unit, where):
        if unit.name in self.units:
            raise Failure('%s: the unit "%s" is named twice' % (where, unit.name))
        self.units[unit.name] = unit
        return unit

    @functools.lru_cache(maxsize=None)
    def place(self, rel):
        """The unit whose folder holds the tree path rel, or None."""
        return next((u for f, exact, u in self.folders
                     if (os.path.dirname(rel) == f if exact else under(rel, f) and rel != f)), None)

    @functools.lru_cache(maxsize=None)
    def uses(self, unit):
        """The units a unit may link, reach with an include folder or open:
        itself and what it stands on, in turn; a test's or tool's, those of
        its unit and their tests and fixtures."""
        if unit.of:
            return {unit.name} | self.uses(unit.of) | self.helpers_of(unit)
        return {unit.name}.union(*(self.uses(self.units[o]) for o in unit.on))

    def helpers_of(self, unit):
        """The tests and fixtures of the units a test stands on, and the
        fixtures of its family (the tree's top folder)."""
        family = lambda u: u.folders[0].split('/')[0]
        return {o.name for o in self.units.values() if unit.kind in TESTS and o.kind in TESTS and
                (o.of.name in self.uses(unit.of) or o.kind == 'fixtures' and family(o) == family(unit))}

    @functools.lru_cache(maxsize=None)
    def includes(self, unit):
        """The units whose files a unit's files may include: those it uses,
        except that a topic includes only what it names."""
        if unit.kind == 'topic':
            return {unit.name, *unit.on}
        if unit.of:
            return {unit.name, unit.of.name} | self.includes(unit.of) | self.helpers_of(unit)
        return self.uses(unit)

    def private_of(self, rel):
        return next(((f, readers) for f, readers in self.privates if rel is not None and under(rel, f)), None)

    def sees_private(self, rel, unit, private):
        """Whether a file (rel, of unit) may include what a private folder
        holds: its own files, the unit holding it and the units beneath it,
        their tests, and the units it names."""
        folder, readers = private
        if rel is not None and under(rel, folder):
            return True
        owners = {u.name for f, _, u in self.folders if under(f, folder)} | {getattr(self.holder(folder), 'name', None)}
        names = {unit.name, unit.of.name if unit.of else unit.name} if unit else set()
        return bool(names & (owners | set(readers)))

    def holder(self, folder):
        return self.place(folder + '/x')

    def linked_units(self):
        """The units built into libraries, lowest first."""
        return sorted((u for u in self.units.values() if u.kind in CODE), key=lambda u: (len(self.uses(u)), u.name))

    def cmake(self, out):
        """The map as the build reads it (out, a CMake include): for each wall,
        the include folder of links each unit beneath its root gets, made
        here in the build folder (links to its own folders and those of the
        units it stands on beneath the root, shallow first), named by each
        of the unit's folders."""
        top, lines = os.path.dirname(os.path.dirname(os.path.abspath(self.path))), []
        for root, views in self.walls.items():
            for unit in self.units.values():
                if not any(f.startswith(root + '/') and f != root + '/*' for f in unit.folders):
                    continue
                view = os.path.join(os.path.dirname(os.path.abspath(out)), root.split('/')[0], views, unit.name.replace('/', '-'))
                shutil.rmtree(view, ignore_errors=True)
                made = []
                for folder in sorted({f.rstrip('*').rstrip('/') for n in [unit.name, *unit.on]
                                      for f in self.units[n].folders if f.startswith(root + '/')}):
                    if not any(under(folder, m) for m in made):
                        made.append(folder)
                        os.makedirs(os.path.dirname(os.path.join(view, os.path.relpath(folder, root))), exist_ok=True)
                        os.symlink(os.path.join(top, folder), os.path.join(view, os.path.relpath(folder, root)))
                lines += ['set(ZU_VIEW_%s %s)' % (f[:-1] + '.' if f.endswith('*') else f, view) for f in unit.folders]
        return '\n'.join(lines) + '\n'


if __name__ == '__main__':
    try:
        text = Map(sys.argv[1]).cmake(sys.argv[2])
    except Failure as failure:
        sys.exit(str(failure))
    if not os.path.exists(sys.argv[2]) or open(sys.argv[2]).read() != text:
        open(sys.argv[2], 'w').write(text)
