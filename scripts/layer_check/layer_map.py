"""The tree's map (cmake/layers.map): its units, their folders and what
each stands on."""

import os

from .common import HELPER_KINDS, TEST_KINDS, Failure, under


class Unit:
    def __init__(self, name, kind, folders, on, of=None):
        self.name, self.kind, self.folders, self.on, self.of = name, kind, folders, on, of

    def describe(self):
        if self.kind in HELPER_KINDS:
            word = {'tests': 'the tests', 'fixtures': 'the test fixtures', 'tools': 'the tools'}[self.kind]
            return word + ' of ' + self.of.describe()
        return self.name if self.kind in ('program', 'bench') else self.kind + ' ' + self.name


class LayerMap:
    """cmake/layers.map: the units, their folders and what each stands on."""

    def __init__(self, path):
        self.units, self.folders, self.privates, self.walls, self.listed = {}, [], [], [], []
        helpers, floor_root, floor_on, below = [], None, [], []
        for number, line in enumerate(open(path, encoding='utf-8'), 1):
            words = line.split('#', 1)[0].split()
            if not words:
                continue
            kind, rest = words[0], words[1:]
            where = '%s:%d' % (path, number)
            if kind in ('layer', 'library', 'topic', 'model', 'program', 'bench'):
                on_at = rest.index('on') if 'on' in rest else len(rest)
                self.add(Unit(rest[0], kind, rest[1:on_at], rest[on_at + 1:]), where)
            elif kind == 'floors':
                floor_root, floor_on = rest[0], [w for w in rest[1:] if w != 'on']
            elif kind == 'floor':
                for folder in rest:
                    self.add(Unit(folder, 'floor', [floor_root + '/' + folder], below + floor_on), where)
                below = below + rest
            elif kind in HELPER_KINDS:
                helpers.append((kind, rest[0], rest[1:], where))
            elif kind == 'private':
                self.privates.append((rest[0], rest[2:] if rest[1:2] == ['to'] else []))
            elif kind == 'wall':
                self.walls.append((rest[0], rest[1]))
            elif kind == 'listed':
                text = ' '.join(rest)
                head, _, reason = text.partition(' -- ')
                head = head.split()
                if len(head) < 2 or not reason.strip():
                    raise Failure('%s: a listed exception needs a kind, a file and " -- " a reason' % where)
                self.listed.append((head[0], head[1], head[2] if len(head) > 2 else None))
            else:
                raise Failure('%s: unknown statement "%s"' % (where, kind))
        for kind, of, folders, where in helpers:
            if of not in self.units:
                raise Failure('%s: no unit "%s"' % (where, of))
            name = '%s of %s' % (kind, of)
            if name in self.units:
                self.units[name].folders += folders
            else:
                self.add(Unit(name, kind, folders, [of], self.units[of]), where)
        for unit in self.units.values():
            for other in unit.on:
                if other not in self.units:
                    raise Failure('%s stands on "%s", which the map does not name' % (unit.name, other))
            for folder in unit.folders:
                exact = folder.endswith('/*')
                self.folders.append((folder[:-2] if exact else folder, exact, unit))
        self.folders.sort(key=lambda f: -len(f[0]))
        self._uses, self._includes, self._places = {}, {}, {}

    def add(self, unit, where):
        if unit.name in self.units:
            raise Failure('%s: the unit "%s" is named twice' % (where, unit.name))
        self.units[unit.name] = unit

    def place(self, rel):
        """The unit whose folder holds the tree path rel, or None."""
        if rel not in self._places:
            parent, found = os.path.dirname(rel), None
            for folder, exact, unit in self.folders:
                holds = parent == folder if exact else (under(rel, folder) and rel != folder)
                if holds:
                    found = unit
                    break
            self._places[rel] = found
        return self._places[rel]

    def family(self, unit):
        return unit.folders[0].split('/')[0] if unit.folders else ''

    def uses(self, unit):
        """The units a unit may link, reach with an include folder or open:
        itself and what it stands on, in turn."""
        if unit.name not in self._uses:
            self._uses[unit.name] = found = {unit.name}
            if unit.kind in HELPER_KINDS:
                found |= self.uses(unit.of) | self.helpers_of(self.uses(unit.of), unit)
            else:
                for other in unit.on:
                    found |= self.uses(self.units[other])
        return self._uses[unit.name]

    def helpers_of(self, names, unit):
        """The tests and fixtures of the units named, and the fixtures of the
        family of a test or fixture unit."""
        found = set()
        if unit.kind not in TEST_KINDS:
            return found
        for other in self.units.values():
            if other.kind in TEST_KINDS and (other.of.name in names or
                                             (other.kind == 'fixtures' and self.family(other) == self.family(unit))):
                found.add(other.name)
        return found

    def includes(self, unit):
        """The units whose files a unit's files may include: those it uses,
        except that a topic includes only what it names."""
        if unit.name not in self._includes:
            if unit.kind == 'topic':
                found = {unit.name} | set(unit.on)
            elif unit.kind in HELPER_KINDS:
                found = {unit.name} | self.includes(unit.of) | {unit.of.name} | self.helpers_of(self.uses(unit.of), unit)
            else:
                found = set(self.uses(unit))
            self._includes[unit.name] = found
        return self._includes[unit.name]

    def private_of(self, rel):
        """The private folder holding a tree path, or None."""
        for folder, readers in self.privates:
            if under(rel, folder):
                return folder, readers
        return None

    def sees_private(self, rel, unit, private):
        """Whether a file (rel, in unit) may include what a private folder holds."""
        folder, readers = private
        if rel is not None and under(rel, folder):
            return True
        if unit is None:
            return False
        owners = set()
        holder = self.place(folder + '/x')
        if holder is not None:
            owners.add(holder.name)
        for other_folder, _, other in self.folders:
            if under(other_folder, folder):
                owners.add(other.name)
        tested = unit.of.name if unit.kind in HELPER_KINDS else unit.name
        return tested in owners or unit.name in owners or unit.name in readers or tested in readers

    def holder_of(self, folder):
        holder = self.place(folder + '/x')
        return holder.describe() if holder else folder
