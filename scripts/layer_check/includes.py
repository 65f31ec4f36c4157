"""The rules on includes, which no compiler or linker keeps: every file on
the map, the files each compile opened, and the includes each file writes
(in every branch, as the preprocessor reads a directive)."""

import collections
import functools
import os
import re
import shutil

from .tree import CPP_NAME, TESTS, real, run

exists, isdir = functools.lru_cache(maxsize=None)(os.path.exists), functools.lru_cache(maxsize=None)(os.path.isdir)
RULES = []


class Refusal(collections.namedtuple('Refusal', 'rule where text')):
    """What a rule refused, where (a path, "path:line" or a target) and why."""
    def __str__(self):
        return '%s: %s' % (self.where, self.text)


def rule(function):
    """A rule of the check: a method yielding (where, text) for what it
    refuses, each refusal named after it. Returns whether it refused."""
    RULES.append(function.__name__)

    @functools.wraps(function)
    def judge(self, *args):
        said = {Refusal(function.__name__, where, text) for where, text in function(self, *args)}
        self.problems |= said
        return bool(said)
    return judge


# An include a tree file writes: where, the file and its unit, what it names
# (as written, and the file reached), and that file's unit and private folder.
Include = collections.namedtuple('Include', 'where rel unit shown whom private')


def tree_files(root):
    """Every C++ file of the tree and every symbolic link (repository paths),
    outside the builds (a folder with a CMakeCache.txt) and hidden folders."""
    files, links = [], []
    for folder, dirs, names in os.walk(root):
        if 'CMakeCache.txt' in names and folder != root:
            dirs[:] = []
            continue
        for name in sorted(dirs + names):
            path, rel = os.path.join(folder, name), os.path.relpath(os.path.join(folder, name), root)
            if os.path.islink(path):
                links.append((rel, os.readlink(path)))
            elif name in names and CPP_NAME.search(name):
                files.append(rel)
        dirs[:] = [d for d in sorted(dirs) if not (d.startswith('.') or d == '__pycache__' or
                                                   os.path.islink(os.path.join(folder, d)))]
    return files, links


class Check:
    """The rules, applied to a configured tree."""

    def __init__(self, build, judged=None):
        self.build, self.map, self.root, self.judged = build, build.map, build.root, judged
        self.problems = set()
        self.files, self.links = tree_files(self.root)
        self.fallbacks = list(dict.fromkeys(f for tu in build.tus for _, f in tu.folders if build.ours(real(f))))
        self.prefixes, self.by_folder = tuple(f + '/' for f in [self.root] + build.folders), {}
        for tu in (tu for tu in build.tus if tu.rel is not None):
            self.by_folder.setdefault(os.path.dirname(tu.rel), []).append(tu)

    def in_judged(self, rel):
        return self.judged is None or rel in self.judged

    def tus(self):
        return [tu for tu in self.build.tus if self.in_judged(tu.rel)]

    # ------------------------------------------------- what a compile opens --
    def own_unit(self, tu):
        """A translation unit's own unit; None for a test's, a tool's or a
        file the build made, which stand where their target's units do."""
        unit = self.map.place(tu.rel) if tu.rel is not None else None
        return None if unit is None or unit.of else unit

    def reaches(self, tu, name):
        """Whether a compile may open a file of the unit name: one its unit
        stands on, or (a test's, a tool's, a made file's) its target's."""
        unit, target = self.own_unit(tu), self.build.targets[tu.target]
        if unit:
            return name in self.map.uses(unit) or name not in target['units'] and name in self.build.uses(tu.target)
        return name in self.build.uses(tu.target)

    def sees(self, tu, private):
        unit, own = self.own_unit(tu), self.build.targets[tu.target]['units']
        return unit is not None and self.map.sees_private(tu.rel, unit, private) or any(
            self.map.sees_private(None, self.map.units[o], private) for o in own if not unit or o != unit.name)

    def opens(self, tu, path, why):
        return self.build.show(tu.file), 'opens %s, %s' % (self.build.show(path), why)

    @rule
    def opened_on_no_unit(self, tu, path, name, private):
        """A folder of no unit, or a file the build made outside a target's
        own folder, that a compile was led to."""
        if name is None:
            yield self.opens(tu, path, 'on no unit of the map')

    @rule
    def opened_made_for_another_target(self, tu, path, name, private):
        made = name[7:] if name and name.startswith('target:') else None
        if made and made != tu.target and not all(self.reaches(tu, n) for n in self.build.targets.get(made, {}).get(
                'units', ())):
            yield self.opens(tu, path, 'made for %s (%s)' % (made, self.build.describe(made)))

    @rule
    def opened_private(self, tu, path, name, private):
        if private and name in self.map.units and self.reaches(tu, name) and not self.sees(tu, private):
            yield self.opens(tu, path, 'a private folder of %s' % self.map.holder(private[0]))

    def not_reached(self, tu, name):
        unit, whom = self.own_unit(tu), self.map.units[name]
        if unit and unit.name in self.map.uses(whom):
            return 'of %s, above %s' % (whom, unit)
        return 'of %s, which %s does not stand on' % (whom, unit or '%s (%s)' % (tu.target, self.build.describe(tu.target)))

    @rule
    def opened_up_or_across(self, tu, path, name, private):
        if name in self.map.units and not self.reaches(tu, name):
            yield self.opens(tu, path, self.not_reached(tu, name))

    @functools.cached_property
    def records(self):
        """The files of the tree each compile opened, as the compiler listed
        them in ninja's records of the build."""
        records, current = {}, None
        if shutil.which('ninja') and os.path.exists(os.path.join(self.build.objects, '.ninja_deps')):
            for line in run(['ninja', '-C', self.build.objects, '-t', 'deps']).stdout.splitlines():
                head = re.match(r'^(\S.*): #deps \d+, deps mtime \d+ \((\w+)\)$', line)
                if head or not line.strip():
                    current = head and head.group(2) == 'VALID' and os.path.join(self.build.objects, head.group(1))
                    records.setdefault(current, [])
                elif current and (line[4] != '/' or line.startswith(self.prefixes, 4)):  # no system header
                    records[current].append(os.path.normpath(os.path.join(self.build.objects, line.strip())))
        return records

    def opened(self, tu):
        """The files of the tree and the build a compile opened."""
        listed = self.records.get(tu.object)
        if listed is None and os.path.exists(tu.object + '.d'):
            text = open(tu.object + '.d').read().replace('\\\n', ' ')
            listed = [os.path.join(tu.directory, w) for w in text.partition(':')[2].split()]
        return {real(p) for p in listed or () if self.build.ours(real(p))}

    def check_opened(self):
        """Every file of the tree or the build a compile opened (in ninja's
        records, or in a depfile beside the object): the include folders,
        definitions and forced includes it was given lead only to these."""
        rules = (self.opened_on_no_unit, self.opened_made_for_another_target, self.opened_private,
                 self.opened_up_or_across)
        for tu in self.tus():
            for path in self.opened(tu):
                made = self.build.build_rel(path)
                if path == tu.file or made is not None and made == self.build.build_rel(tu.file):
                    continue
                name, private = self.build.stand(path), self.map.private_of(self.build.rel(path))
                any(judge(tu, path, name, private) for judge in rules)

    # ------------------------------------------- includes as written --
    @rule
    def include_by_absolute_path(self, where, name):
        if name[1] == '/' and self.build.ours(real(name[1:-1])):
            yield where, 'includes %s by an absolute path' % name[1:-1]

    @rule
    def include_on_no_unit(self, edge):
        if edge.whom is None:
            yield edge.where, '%s includes %s, which is on no unit of the map' % (edge.unit, edge.shown)

    @rule
    def include_of_test_file(self, edge):
        if edge.whom and edge.whom.kind in TESTS and edge.unit.kind not in TESTS:
            yield edge.where, 'code outside the tests includes the test file %s' % edge.shown

    @rule
    def include_of_private_header(self, edge):
        if edge.whom and edge.private and not self.map.sees_private(edge.rel, edge.unit, edge.private):
            yield edge.where, '%s includes %s, a private header of %s' % (
                edge.unit, edge.shown, self.map.holder(edge.private[0]))

    @rule
    def include_up_or_across(self, edge):
        if edge.whom and edge.whom.name not in self.map.includes(edge.unit):
            above = (edge.unit.of or edge.unit).name in self.map.uses(edge.whom)
            yield edge.where, '%s includes %s of %s, %s' % (edge.unit, edge.shown, edge.whom,
                                                            'above it' if above else 'which it does not stand on')

    def owner_of(self, rel):
        """The translation unit whose flags a file is read with: that of a
        file of its unit in its folder or the nearest above."""
        unit, folder = self.map.place(rel), os.path.dirname(rel)
        while True:
            tu = next((t for t in self.by_folder.get(folder, []) if unit is None or self.map.place(t.rel) is unit), None)
            if tu or not folder:
                return tu
            folder = os.path.dirname(folder)

    def resolve(self, rel, tu, name):
        """The file an include names, as its compile would find it, else by
        any folder of the tree a compile gets; or one still to be written,
        placed by the folder that would hold it."""
        here, header = os.path.dirname(os.path.join(self.root, rel)), name[1:-1]
        if header.startswith(('/', './', '../')):
            return os.path.normpath(os.path.join(here, header))
        header = os.path.normpath(header)
        folders = [f for k, f in (tu.folders if tu else []) if k != '-iquote' or name[0] == '"'] + self.fallbacks
        folders = ([here] if name[0] == '"' else []) + folders
        return next((os.path.join(f, header) for f in folders if exists(os.path.join(f, header))), None) or \
            next((os.path.join(f, header) for f in folders if '/' in header and isdir(os.path.join(f, header.split('/')[0]))),
                 None)

    def check_written(self, rel):
        path, unit = os.path.join(self.root, rel), self.map.place(rel)
        tu = self.build.tu_of.get(real(path)) or self.owner_of(rel)
        rules = (self.include_on_no_unit, self.include_of_test_file, self.include_of_private_header,
                 self.include_up_or_across)
        for line, name in written_includes(path, tu.defines if tu else []):
            where, target = '%s:%d' % (rel, line), self.resolve(rel, tu, name)
            self.include_by_absolute_path(where, name)
            if target is None or unit is None or not self.build.ours(real(target)):
                continue
            target, whom = real(target), self.map.units.get(self.build.stand(real(target)) or '')
            shown = name[1:-1] if name[1:-1] == self.build.show(target) else '%s (%s)' % (name[1:-1], self.build.show(target))
            edge = Include(where, rel, unit, shown, whom, self.map.private_of(self.build.rel(target)))
            any(judge(edge) for judge in rules)

    @rule
    def file_on_no_unit(self, rel):
        if self.map.place(rel) is None and self.in_judged(rel):
            yield rel, 'on no layer, floor, topic, test, tool or bench folder of the map'

    @rule
    def symbolic_link(self, rel, target):
        yield rel, 'a symbolic link (to %s), where the tree keeps each file in one place' % target

    @rule
    def configure_wrote_the_sources(self, rel):
        yield rel, 'configuring the tree wrote it into the sources, where it stands as if written there'

    def check_includes(self):
        for rel in self.files:
            self.file_on_no_unit(rel)
        for rel, target in self.links:
            self.symbolic_link(rel, target)
        self.check_opened()
        for rel in self.files:
            if self.in_judged(rel):
                self.check_written(rel)


# A directive as the preprocessor reads it: "#" or its digraph "%:", after
# continued lines are joined and comments are blanks (strings kept).
DIRECTIVE = re.compile(r'^\s*(?:#|%:)\s*(include|include_next|import|define)\b\s*(.*)$')
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def written_includes(path, definitions):
    """The includes a file writes, in every branch: (line, '"x"' or '<x>'),
    a macro's expanded through the definitions before it."""
    try:
        physical = open(path, encoding='utf-8', errors='replace').read().split('\n')
    except OSError:
        return []
    starts, joined, number = [], [], 0
    while number < len(physical):
        starts.append(number + 1)
        line, number = physical[number], number + 1
        while line.endswith('\\') and number < len(physical):
            line, number = line[:-1] + physical[number], number + 1
        joined.append(line)
    text = TOKEN.sub(lambda m: m.group(0) if m.group(0)[0] in '"\'' else ' ' + '\n' * m.group(0).count('\n'),
                     '\n'.join(joined))
    macros = {n: (None, v) for n, _, v in (d.partition('=') for d in definitions)}
    found = []
    for line, logical in zip(starts, text.split('\n')):
        directive = DIRECTIVE.match(logical)
        if directive and directive.group(1) == 'define':
            macro = re.match(r'([A-Za-z_]\w*)(\(([^)]*)\))?\s*(.*)$', directive.group(2))
            if macro:
                params = macro.group(2) and [p.strip() for p in macro.group(3).split(',')]
                macros[macro.group(1)] = (params, macro.group(4))
        elif directive:
            name = expand(directive.group(2), macros)
            if name:
                found.append((line, name))
    return found


def expand(operand, macros, depth=0):
    """The header an include's operand names ('"x"' or '<x>'), or None."""
    operand = operand.strip()
    if operand[:1] in ('"', '<'):
        end = operand.find('"' if operand[0] == '"' else '>', 1)
        return operand[:end + 1] if end > 0 else None
    call = re.match(r'([A-Za-z_]\w*)\s*(\((.*)\))?', operand)
    if not call or depth > 8 or call.group(1) not in macros:
        return None
    params, body = macros[call.group(1)]
    for param, arg in zip(params or [], [a.strip() for a in (call.group(3) or '').split(',')]):
        body = re.sub(r'\b%s\b' % re.escape(param), arg, re.sub(r'#\s*%s\b' % re.escape(param), '"%s"' % arg, body))
    return expand(body, macros, depth + 1)
