"""The rules on links. The linker keeps the walls: each unit of the map is
linked on its own, with -z defs, against only the units it stands on (its
code as a shared library, its tests, fixtures and tools as a program). The
check judges what no linker says: the links CMake resolves, raw link items,
the commands that make files, a symbol two units define (an inline body
too), weak symbols, lookups by name, and any code run before main."""

import collections
import concurrent.futures
import os
import re
import shutil

from . import includes
from .includes import rule
from .tree import HELPERS, LIBRARIES, Failure, jobs, phase, real, run, under

PROBE = 'zu-link-probe--'
LOOKUPS = ('dlopen', 'dlsym', 'dlvsym', 'dlmopen')
PLAIN_SECTIONS = ('.text', '.data', '.bss', '.rodata', '.tbss', '.tdata', '.data.rel', '.data.rel.ro',
                  '.data.rel.local', '.data.rel.ro.local')
STARTUP = re.compile(r'^\s*\[\s*\d+\]\s+\.((?:pre)?init_array|fini_array|ctors|dtors|init|fini)\S*'
                     r'\s+\S+\s+\S+\s+\S+\s+([0-9a-f]+)')
# An item of a target's resolved link: what it links (a path, a raw item or
# "target:NAME"), the target whose link it is, the target owning what it
# links (None for a raw item or a library from outside the tree), and the
# statement it was written in.
Link = collections.namedtuple('Link', 'item target owner where')


class Check(includes.Check):
    def listed(self, kind, where, what):
        return (kind, where, what) in self.map.listed

    # ------------------------------------------- links CMake resolves --
    def place(self, target, index):
        """The statement of the tree's CMake files a link was written in (the
        outermost: a function's call, not the line in its body)."""
        graph, found = target['backtraceGraph'], None
        while index is not None:
            node = graph['nodes'][index]
            if 'line' in node and not os.path.isabs(graph['files'][node['file']]):
                found = '%s:%d' % (graph['files'][node['file']], node['line'])
            if graph['files'][node['file']] == 'cmake/LayerMap.cmake':
                return None  # a probe's own link: the item came by an option, which CMake gives no place
            index = node.get('parent')
        return found

    def items(self, target):
        """A target's whole link as CMake resolves it, a library's through its
        probe: [(item, the target whose link shows it, backtrace)]."""
        shown = self.build.targets.get(PROBE + target['name'], target)
        return [(f['fragment'], shown, f.get('backtrace')) for f in shown.get('link', {}).get('commandFragments', [])
                if f['role'] in ('libraries', 'libraryPath') or shown is not target and f['fragment'] not in self.flags]

    @rule
    def raw_link_item(self, link, below):
        if link.item not in below and not any(self.listed('link', u, link.item)
                                              for u in self.build.targets[link.target]['units']):
            item = link.item if link.item[0] == '-' else self.build.show(real(os.path.join(self.build.folder, link.item)))
            yield link.where, '%s (%s) is given the raw link item %s, which the map does not list' % (
                link.target, self.build.describe(link.target), item)

    @rule
    def link_up_or_across(self, link):
        linked = link.owner if link.item.startswith('target:') else os.path.basename(link.item) + ' of ' + link.owner
        for unit in sorted(self.build.targets[link.owner]['units'] - self.build.uses(link.target)):
            yield link.where, '%s (%s) links %s (%s), which it does not stand on' % (
                link.target, self.build.describe(link.target), linked, self.map.units[unit])

    def check_link_graph(self):
        artifacts = {real(os.path.join(self.build.folder, a['path'])): t['name']
                     for t in self.build.targets.values() for a in t.get('artifacts', [])}
        self.flags = {f['fragment'] for f in self.build.targets[PROBE]['link']['commandFragments']}
        for target in self.build.targets.values():
            if target['name'].startswith(PROBE) or not target['units']:
                continue
            libraries = [(d, trace) for d, trace in target['depends'] if d['type'] in LIBRARIES + ('INTERFACE_LIBRARY',)]
            linked = [(item, shown, trace) for item, shown, trace in self.items(target) if item]
            linked += [('target:' + d['name'], target, trace) for d, trace in libraries if d['type'] != 'MODULE_LIBRARY']
            # Another target's objects among its sources ($<TARGET_OBJECTS:...>) are that target's code linked in.
            for source in target.get('sources', []):
                made = re.search(r'CMakeFiles/([^/]+)\.dir/.*\.o$', source['path'])
                if made and made.group(1) in self.build.targets and made.group(1) != target['name']:
                    linked.append(('target:' + made.group(1), target, source.get('backtrace')))
            for item, shown, trace in linked:
                path = real(os.path.join(self.build.folder, item))
                owner = item[7:] if item.startswith('target:') else artifacts.get(path)
                link = Link(item, target['name'], owner, self.place(shown, trace) or target['name'])
                if owner is None and (item.startswith('-') or self.build.ours(path)):
                    self.raw_link_item(link, {i for d, _ in libraries for i, _, _ in self.items(d)})
                elif owner:
                    self.link_up_or_across(link)

    # ------------------------------------------- commands that make files --
    @rule
    def source_made_from_above(self, target, source, tu, command):
        """A library's source a command makes from files of a unit the
        library may not reach."""
        for word in command.words:
            unit = self.map.place(self.build.rel(real(word)) or '') if word.startswith(self.root + '/') else None
            if unit and not self.reaches(tu, unit.name):
                yield self.place(target, source.get('backtrace')) or target['name'], \
                    '%s (%s) compiles %s, made by a command from %s, %s' % (
                        target['name'], self.build.describe(target['name']), self.build.show(tu.file),
                        self.build.rel(real(word)), self.not_reached(tu, unit.name))

    @rule
    def command_writes_outside_its_part(self, command):
        """A command's outputs lie in the build folder, in the part its CMake
        file makes."""
        for out in command.outputs:
            made = self.build.build_rel(out)
            if made is None:
                yield command.where, 'a command writes %s, outside the build folder' % self.build.show(out)
            elif not any(under(made, f) or f == '.' for f in command.folders):
                yield command.where, 'a command writes <build>/%s, outside <build>/%s, the part of the build its ' \
                    'CMake file makes' % (made, command.folders[0])

    @rule
    def command_names_the_sources(self, command):
        """A command names a path in the sources only to read one of its
        inputs there: a path that is none may be one it writes."""
        for word in command.words:
            for path in map(real, re.findall(re.escape(self.root) + r'(?:/[^\s\'",;:=]*)?', word)):
                if self.build.rel(path) not in (None, '.') and not any(under(i, path) for i in command.inputs):
                    yield command.where, 'a command names %s, in the sources, which is none of its inputs' % (
                        self.build.rel(path))

    def check_commands(self):
        making = {out: command for command in self.build.commands for out in command.outputs}
        for command in self.build.commands:
            self.command_writes_outside_its_part(command)
            self.command_names_the_sources(command)
        for target in self.build.targets.values():
            for source in target.get('sources', []) if target['units'] else []:
                tu = self.build.tu_of.get(real(os.path.join(self.root, source['path'])))
                if tu and tu.file in making:
                    self.source_made_from_above(target, source, tu, making[tu.file])

    # --------------------------------------- the symbols of each object --
    @rule
    def lookup_by_name(self, shown, name):
        if name in LOOKUPS and not self.listed('dlopen', shown, name):
            yield shown, 'calls %s, which finds code by name at run time, past what the layers allow' % name

    @rule
    def weak_symbol(self, shown, name, kind, section):
        definition = kind in 'VW' and section in PLAIN_SECTIONS
        if (kind in 'wv' or definition) and not self.listed('weak', shown, name):
            yield shown, '%s, so that what else is linked decides what runs' % (
                ('defines %s weak' if definition else 'refers to %s weakly') % name)

    @rule
    def indirect_function(self, shown, name):
        yield shown, 'defines %s as an indirect function, whose resolver runs before main' % name

    def read_symbols(self):
        """Every object's symbol table (nm): who defines what, and the forms
        no link shows. Of the tests, the tools and the benchmarks (whose
        frameworks register each test before main) only the lookups by name
        are read, in the objects whose compile opened <dlfcn.h>. The judged
        objects of the units' libraries: {object: [tu, unit, shown, symbols,
        functions the compiler placed in its init and fini arrays]}."""
        self.definers, objects = {}, {}
        for tu in (tu for tu in self.build.tus if os.path.exists(tu.object)):
            unit = self.build.unit_of(tu)
            code = unit and not unit.of and unit.kind != 'bench' and self.build.targets[tu.target]['type'] in LIBRARIES
            if code or tu.object not in self.records or tu.object in self.dlfcn:
                objects[tu.object] = [tu, unit if code else None, self.build.show(tu.file), [], 0]
        paths = list(objects)
        for start in range(0, len(paths), 200):
            for line in run(['nm', '-A', '-C', '-f', 'sysv'] + paths[start:start + 200]).stdout.splitlines():
                fields = line.rsplit('|', 6)
                if len(fields) == 7:
                    found, name = objects[fields[0].partition(':')[0]], fields[0].partition(':')[2].strip()
                    self.read_symbol(found, name, fields[2].strip(), fields[6].strip())
        return {path: found for path, found in objects.items() if found[1] and self.in_judged(found[0].rel)}

    def read_symbol(self, found, name, kind, section):
        tu, unit, shown, names, _ = found
        if unit and kind in 'TDBRGSVWui':
            self.definers.setdefault(name, set()).add(shown)
        if kind == 'U' and self.in_judged(tu.rel):
            self.lookup_by_name(shown, name)
        if unit and self.in_judged(tu.rel):
            found[4] += kind == 't' and name.startswith(('_GLOBAL__sub_I_', '_GLOBAL__sub_D_'))
            self.weak_symbol(shown, name, kind, section)
            if kind == 'i':
                self.indirect_function(shown, name)
            names.append((name, kind, section))

    # --------------------------------------------- one body for each name --
    @rule
    def defined_twice(self, name, copies):
        """A symbol two units define, not as the one inline body copied into
        each object that calls it: which one runs depends on what is linked."""
        units = {unit.name for _, unit, _, _, _ in copies}
        if len(units) > 1 and not all(k in 'WVu' and s not in PLAIN_SECTIONS for _, _, _, k, s in copies):
            for _, unit, shown, _, _ in {c[2]: c for c in copies}.values():
                others = ' and '.join(sorted(str(self.map.units[u]) for u in units - {unit.name}))
                yield shown, '%s defines %s, which %s defines too, so that what is linked decides which runs' % (
                    unit, name, others)

    @rule
    def inline_written_twice(self, name, files):
        """An inline function or variable whose body the files of two units
        write, each unit's objects with their own: which one runs depends on
        what is inlined and linked. The debug information names the file of
        each body, inlined everywhere or not."""
        units = {self.map.place(f).name for f in files if self.map.place(f)}
        for rel in sorted(files) if len(units) > 1 else []:
            others = ' and '.join(sorted(str(self.map.units[u]) for u in units - {self.map.place(rel).name}))
            yield rel, '%s defines %s (written in %s), which %s defines too, so that what is linked decides which ' \
                'runs' % (self.map.place(rel), name, ', '.join(sorted(files)), others)

    def tree_rel(self, path):
        """The tree file a path of the debug information names, though the
        object was compiled in another copy of the tree (a shared cache)."""
        if path not in self.known:
            parts = os.path.normpath(path).split('/')
            self.known[path] = next(('/'.join(parts[i:]) for i in range(len(parts)) if '/'.join(parts[i:]) in self.tree),
                                    None)
        return self.known[path]

    def check_bodies(self, objects):
        copies, bodies, paths = {}, {}, list(objects)
        for tu, unit, shown, names, _ in objects.values():
            for name, kind, section in names:
                copies.setdefault(name, []).append((tu, unit, shown, kind, section))
        for name, found in copies.items():
            self.defined_twice(name, found)
        self.tree, self.known = set(self.files), {}
        for start in range(0, len(paths), 100):
            said = run([self.dwarfdump, '--name=^_Z(N|NK)?[0-9]', '--regex'] + paths[start:start + 100]).stdout
            for block in said.split('\n\n'):
                name, file = (re.search(r'DW_AT_%s\t\("([^"]+)' % a, block) for a in ('linkage_name', 'decl_file'))
                if name and file and 'DW_AT_external\t(true)' in block and 'DW_AT_declaration' not in block and \
                        '_GLOBAL__N_' not in name.group(1) and self.tree_rel(file.group(1)):
                    bodies.setdefault(name.group(1), set()).add(self.tree_rel(file.group(1)))
        bodies = {name: files for name, files in bodies.items() if len({self.map.place(f) for f in files}) > 1}
        for files, shown in zip([bodies[n] for n in sorted(bodies)], run(['c++filt'], input='\n'.join(sorted(
                bodies))).stdout.split('\n') if bodies else []):
            self.inline_written_twice(shown, files)

    # ------------------------------------------------- code before main --
    @rule
    def declaration_before_main(self, shown):
        yield shown, 'runs code before main or at the exit for a declaration of its file (an initializer or a ' \
            'destructor: clang\'s -Wglobal-constructors names it, and the sanitizer pass refuses it)'

    @rule
    def entry_before_main(self, shown, entries):
        yield shown, 'places %d function(s) in its init or fini array that no declaration needs (a constructor ' \
            'function or an entry placed by hand): code run before main or at the exit' % entries

    @rule
    def code_in_init_section(self, shown, section):
        yield shown, 'places code in the %s section, run before main or at the exit' % section

    def check_startup(self, objects):
        """Code run before main or at the exit, none of which the code asks
        for: an entry of an object's init or fini array (for a declaration,
        a constructor function, or placed by hand) or code in .init."""
        paths = list(objects)
        for start in range(0, len(paths), 200):
            entries, current = {}, paths[start]
            for line in run(['readelf', '-W', '-S'] + paths[start:start + 200]).stdout.splitlines():
                current = line[6:].strip() if line.startswith('File: ') else current
                found = STARTUP.match(line)
                if found and found.group(1) in ('init', 'fini') and int(found.group(2), 16):
                    self.code_in_init_section(objects[current][2], '.' + found.group(1))
                elif found:
                    entries[current] = entries.get(current, 0) + int(found.group(2), 16) // 8
            for path, count in entries.items():
                _, _, shown, _, made = objects[path]
                if made:
                    self.declaration_before_main(shown)
                if count > made:
                    self.entry_before_main(shown, count - made)

    # ---------------------------------------------- each unit on its own --
    @rule
    def undefined_when_linked_alone(self, unit, user, symbol):
        where = sorted(self.definers.get(symbol, ()))
        they = ('use', 'they', 'stand on define') if unit.of else ('uses', 'it', 'stands on defines')
        yield self.build.show(user), '%s %s %s, which neither %s nor a unit %s %s%s' % (
            unit, they[0], symbol, they[1], they[1], they[2], ' (it is defined in %s)' % ', '.join(where[:3]) if where else '')

    def link_unit(self, unit, objects, done):
        """Links a unit's objects on its own with -z defs against the units it
        stands on and the libraries from outside the tree its targets link
        (no raw item but those the map lists): code as a shared library,
        tests, fixtures and tools as a program. Unresolved symbols are
        said, not fatal, so that the units above still link against it."""
        below = [done[n].result() for n in sorted(self.map.uses(unit) - {unit.name}) if n in done]
        externals = []
        for target in sorted({tu.target for tu in objects}):
            externals += [i for i, _, _ in self.items(self.build.targets[target]) if i not in externals and (
                i.startswith('/') and not self.build.ours(i) or any(('link', u, i) in self.map.listed for u in self.map.units))]
        out = os.path.join(self.scratch, 'lib%s.so' % unit.name.replace('/', '-').replace(' ', '-'))
        kind = ['-no-pie', '-o', os.devnull] if unit.kind in HELPERS else ['-shared', '-o', out]
        said = run([self.cxx, '-fuse-ld=lld'] + kind + [tu.object for tu in objects] + [b for b in below if b] +
                   externals + ['-Wl,-z,defs', '-Wl,--warn-unresolved-symbols', '-Wl,--strip-all', '-Wl,--threads=1'])
        mine = {tu.object: tu for tu in objects if self.build.unit_of(tu) is unit}
        for block in re.split(r'\n(?=\S*ld\S*: )', said.stdout):
            symbol = re.search(r'undefined symbol: (.*)', block)
            for user in sorted({mine[o].file for o in re.findall(r'>>> +(/\S+?\.o):', block) if o in mine and symbol}):
                self.undefined_when_linked_alone(unit, user, symbol.group(1))
            if 'recompile with -fPIC' in block:
                raise Failure('the objects of %s are not position-independent: build again' % unit)
            if 'error:' in block:
                raise Failure('linking %s on its own failed: %s' % (unit, block.strip()[:600]))
        return out if unit.kind not in HELPERS and said.returncode == 0 else None

    def linked_with(self, unit, by_unit):
        """A unit's objects; a test's, fixture's or tool's with those of the
        tests and fixtures it stands on and the files the build made for its
        programs, as its programs link them (each file once)."""
        mine = by_unit[unit.name]
        if unit.kind in HELPERS:
            targets = {tu.target for tu in mine}
            mine = mine + [tu for n in sorted(self.map.uses(unit) - {unit.name} | {'made for ' + t for t in targets})
                           for tu in by_unit.get(n, []) if tu.target in targets]
        return list({tu.file: tu for tu in reversed(mine)}.values())

    def check_links(self, scratch):
        self.scratch = scratch
        self.cxx = shutil.which(os.environ.get('CHECK_LAYERS_CXX', 'g++')) or shutil.which('c++')
        self.dwarfdump = shutil.which('llvm-dwarfdump')
        if not (self.cxx and self.dwarfdump and shutil.which('ld.lld')):
            raise Failure('the check needs g++ (or CHECK_LAYERS_CXX), llvm-dwarfdump and ld.lld')
        self.check_link_graph()
        self.check_commands()
        phase('judged the link graph')
        objects = self.read_symbols()
        self.check_startup(objects)
        phase('read the objects')
        by_unit, missing = {}, []
        for tu in self.build.tus:
            unit, target = self.build.unit_of(tu), self.build.targets[tu.target]
            if not os.path.exists(tu.object):
                missing += [tu] if unit and target['type'] in LIBRARIES else []
            elif unit and (target['type'] in LIBRARIES or unit.kind in HELPERS) or not unit and target['units']:
                by_unit.setdefault(unit.name if unit else 'made for ' + tu.target, []).append(tu)
        if missing and self.judged is None:  # a planted tree compiles only its plants
            raise Failure('%s is not built (%s, ...): build it first' % (self.build.objects, missing[0].object))
        with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
            bodies, done = pool.submit(self.check_bodies, objects), {}
            for unit in (u for u in self.map.linked_units() if u.name in by_unit):
                done[unit.name] = pool.submit(self.link_unit, unit, self.linked_with(unit, by_unit), done)
            for future in [bodies] + list(done.values()):
                future.result()
        phase('linked each unit')
