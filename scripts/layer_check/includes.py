"""The rules on includes: the files on the map, the include folders,
definitions and forced includes a translation unit gets, the files its
compile opens, the includes each file writes."""

import concurrent.futures
import os

from .common import CPP_NAME, HELPER_KINDS, TEST_KINDS, jobs, real, under
from .build import compiler, preprocessor_flags
from .sources import Stamps, depfile, ninja_deps, preprocess, written_includes


class IncludeRules:
    """Every file on the map, every folder given, every file opened, every
    include written (a part of Check)."""

    # -------------------------------------------------------- the files --
    def check_files(self):
        for rel in self.files:
            if self.map.place(rel) is None and self.in_judged(rel):
                self.refuse('%s: on no layer, floor, topic, test, tool or bench folder of the map' % rel)
        for rel, target in self.links:
            self.refuse('%s: a symbolic link (to %s), where the tree keeps each file in one place' % (rel, target))

    # ---------------------------------------- folders a unit is given --
    def reached(self):
        """For each folder of the tree, what the includable files beneath
        it stand in: {(unit name or None, private folder or None, file)}."""
        if hasattr(self, '_reached'):
            return self._reached
        self._reached = {}
        for rel in self.files:
            if os.path.join(self.root, rel) in self.tu_of:
                continue
            unit = self.map.place(rel)
            if unit is None:
                continue  # refused on its own
            private = self.map.private_of(rel)
            mark = (unit.name, private[0] if private else None, rel)
            folder = os.path.dirname(rel)
            while True:
                self._reached.setdefault(folder, {})
                key = mark[:2]
                if key not in self._reached[folder]:
                    self._reached[folder][key] = mark
                if not folder:
                    break
                folder = os.path.dirname(folder)
        return self._reached

    def reach(self, path, depth=0):
        """What an include folder (or a file) of the tree or the build lets a
        file include: [(unit name or None, private folder or None, shown)]."""
        where = real(path)
        rel = self.places.rel(where)
        if rel is not None:
            if os.path.isdir(where):
                return list(self.reached().get('' if rel == '.' else rel, {}).values())
            unit = self.map.place(rel)
            private = self.map.private_of(rel)
            return [(unit.name if unit else None, private[0] if private else None, rel)]
        if self.places.build_rel(where) is None or depth > 4:
            return []
        if not os.path.isdir(where):
            return [(self.places.stand(where), None, self.show(where))]
        found = []
        for entry in sorted(os.listdir(where)):
            inner = os.path.join(where, entry)
            if os.path.isdir(inner) or os.path.islink(inner) or CPP_NAME.search(entry):
                found += self.reach(inner, depth + 1)
        return found

    def allowed(self, tu, name, private, rel=None):
        """Whether a translation unit may reach a unit (and the private
        folder holding the file), by its own unit or, for what its target
        holds beyond its own units, by its target."""
        unit, own, target_uses = self.context(tu)
        if name is None:
            return False
        if name.startswith('target:'):
            return name[7:] == tu['target'] or all(self.allowed(tu, n, None) for n in self.homes.of(name[7:]))
        if unit is not None:
            ok = name in self.map.uses(unit) or (name not in own and name in target_uses)
        else:
            ok = name in target_uses
        if ok and private is not None:
            entry = next(p for p in self.map.privates if p[0] == private)
            ok = ((unit is not None and self.map.sees_private(tu['rel'], unit, entry)) or
                  (rel is not None and under(rel, private)) or
                  any(self.map.sees_private(None, self.map.units[o], entry) for o in own
                      if unit is None or o != unit.name))
        return ok

    def why_not(self, tu, name, private):
        if name is None:
            return 'on no unit of the map'
        if name.startswith('target:'):
            return 'made for %s (%s)' % (name[7:], self.homes.describe(name[7:]))
        what = self.map.units[name].describe()
        if private is not None and self.allowed(tu, name, None):
            return 'a private folder of %s' % self.map.holder_of(private)
        unit, _, _ = self.context(tu)
        if unit is not None and unit.name in self.map.uses(self.map.units[name]):
            return 'of %s, above %s' % (what, unit.describe())
        return 'of %s, which %s does not stand on' % (what, self.who(tu))

    def check_folders(self, tu):
        """The include folders, forced includes and definitions naming a
        file or folder of the tree that the build gives a translation unit."""
        given = [('the include folder', folder) for _, folder in tu['folders']]
        given += [('the forced include', path) for _, path in tu['forced']]
        for definition in tu['defines']:
            name, _, value = definition.partition('=')
            value = value.strip().strip('"<>')
            if value and (value.startswith('/') or value.startswith('.')):
                path = os.path.normpath(os.path.join(os.path.dirname(tu['output']), value))
                if os.path.exists(path):
                    given.append(('the definition %s naming' % name, path))
        for what, path in given:
            if not self.places.ours(real(path)):
                continue
            told = set()
            for name, private, shown in self.reach(path):
                if (name, private) in told or self.allowed(tu, name, private):
                    continue
                told.add((name, private))
                self.refuse('%s: gets %s %s, which reaches %s, %s' % (
                    self.show(tu['real']), what, self.show(real(path)) if not os.path.islink(path)
                    else self.show(path), shown, self.why_not(tu, name, private)))

    # -------------------------------------- files a unit's compile opens --
    def check_opened(self, tu, opened, through=None):
        own_build = self.places.build_rel(tu['real'])
        for path in opened:
            if path == tu['real'] or not self.places.ours(path):
                continue
            if own_build is not None and self.places.build_rel(path) == own_build:
                continue
            rel = self.places.rel(path)
            private = self.map.private_of(rel) if rel is not None else None
            name = self.places.stand(path)
            if self.allowed(tu, name, private[0] if private else None, tu['rel']):
                continue
            via = ' through %s' % self.show(through[path]) if through and through.get(path) not in (None, tu['real']) else ''
            self.refuse('%s: opens %s%s, %s' % (self.show(tu['real']), self.show(path), via,
                                                 self.why_not(tu, name, private[0] if private else None)))

    # -------------------------------------------- one file's includes --
    def judge_edge(self, where, includer, what, target):
        """An include of target (a real path) written in includer."""
        rel = self.places.rel(includer)
        unit = self.places.unit(includer)
        if unit is None or not self.places.ours(target):
            return
        whom = self.places.unit(target)
        target_rel = self.places.rel(target)
        shown = what if what == self.show(target) else '%s (%s)' % (what, self.show(target))
        if whom is None:
            self.refuse('%s: %s includes %s, which is on no unit of the map' % (where, unit.describe(), shown))
            return
        if whom.kind in TEST_KINDS and unit.kind not in TEST_KINDS:
            self.refuse('%s: code outside the tests includes the test file %s' % (where, shown))
            return
        private = self.map.private_of(target_rel) if target_rel is not None else None
        if private is not None and not self.map.sees_private(rel, unit, private):
            self.refuse('%s: %s includes %s, a private header of %s' % (
                where, unit.describe(), shown, self.map.holder_of(private[0])))
            return
        if whom.name in self.map.includes(unit):
            return
        tested = unit.of if unit.kind in HELPER_KINDS else unit
        if tested.name in self.map.uses(whom):
            self.refuse('%s: %s includes %s of %s, above it' % (where, unit.describe(), shown, whom.describe()))
        else:
            self.refuse('%s: %s includes %s of %s, which it does not stand on' % (
                where, unit.describe(), shown, whom.describe()))

    def owner_of(self, rel):
        """The translation unit whose flags a file of the tree is read with:
        its own, or that of a file beside it (a header is read as the files
        of its folder are compiled), or of the nearest folder above in the
        same unit."""
        path = os.path.join(self.root, rel)
        if path in self.tu_of:
            return self.tu_of[path]
        if not hasattr(self, '_by_folder'):
            self._by_folder = {}
            for tu in self.tus:
                if tu['rel'] is not None:
                    self._by_folder.setdefault(os.path.dirname(tu['rel']), tu)
        unit = self.map.place(rel)
        folder = os.path.dirname(rel)
        while True:
            tu = self._by_folder.get(folder)
            if tu is not None and (unit is None or self.map.place(tu['rel']) is unit):
                return tu
            if not folder:
                return None
            folder = os.path.dirname(folder)

    def resolve(self, rel, tu, operand, name):
        quoted = name[0] == '"'
        header = name[1:-1]
        here = os.path.dirname(os.path.join(self.root, rel))
        if header.startswith('/'):
            return header
        if header.startswith('./') or header.startswith('../'):
            return os.path.normpath(os.path.join(here, header))
        # A ".." inside a path from an include folder, folded first: the
        # file it means ("app/../main/entry.h" is "main/entry.h").
        header = os.path.normpath(header)
        folders = []
        if quoted:
            folders.append(here)
            folders += [f for k, f in (tu['folders'] if tu else []) if k == '-iquote']
        folders += [f for k, f in (tu['folders'] if tu else []) if k != '-iquote'] + self.fallbacks
        for folder in folders:
            if os.path.exists(os.path.join(folder, header)):
                return os.path.join(folder, header)
        # A file still to be written: placed by the folder that would hold it.
        first = header.split('/')[0]
        if '/' in header:
            for folder in folders:
                if os.path.isdir(os.path.join(folder, first)):
                    return os.path.join(folder, header)
        return None

    def check_written(self, rel):
        tu = self.owner_of(rel)
        definitions = tu['defines'] if tu else []
        path = os.path.join(self.root, rel)
        for line, operand, name in written_includes(path, definitions):
            where = '%s:%d' % (rel, line)
            if name is None:
                continue
            target = self.resolve(rel, tu, operand, name)
            if name[1:2] == '/' and self.places.ours(real(name[1:-1])):
                self.refuse('%s: includes %s by an absolute path' % (where, name[1:-1]))
            if target is not None:
                self.judge_edge(where, real(path), name[1:-1], real(target))

    def check_includes(self):
        """Every file on the map, every folder given, every file opened and
        every include written."""
        cxx = compiler()
        self.check_files()
        for tu in self.tus:
            if self.in_judged(tu['rel']):
                self.check_folders(tu)
        records = ninja_deps(self.objects)
        stamps = Stamps()
        opened_by_any, pending = set(), []
        for tu in self.tus:
            listed = records.get(tu['object'])
            if listed is None:
                listed = depfile(tu['object'])
            if listed is not None and stamps.current(tu['object'], listed):
                opened = {real(p) for p in listed if p.startswith(self.prefixes)}
                opened_by_any |= opened
                if self.in_judged(tu['rel']):
                    self.check_opened(tu, opened)
            elif self.in_judged(tu['rel']):
                pending.append((tu, tu['real']))
        for rel in self.files:
            path = real(os.path.join(self.root, rel))
            if path not in self.tu_of and path not in opened_by_any and self.in_judged(rel):
                pending.append((self.owner_of(rel), path))
        with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
            results = pool.map(lambda job: (job, preprocess(cxx, preprocessor_flags(job[0]) if job[0] else [],
                                                             job[1], self.fallbacks)), pending)
            for (tu, path), edges in results:
                if tu is not None and tu['real'] == path:
                    through = {}
                    for includer, included in edges:
                        through.setdefault(included, includer)
                    self.check_opened(tu, set(through), through)
                for includer, included in edges:
                    self.judge_edge(self.show(includer), includer, self.show(included), included)
        for rel in self.files:
            if self.in_judged(rel):
                self.check_written(rel)
