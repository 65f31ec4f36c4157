"""The rules on links. The linker keeps the walls: each unit of code is
linked on its own as a shared library, with -z defs, against only the units
it stands on; what a test, fixture or tool leaves for its program to define
is looked up among the units it stands on. The check judges what no linker
says: the links CMake resolves, raw link items, the commands that make
files, a symbol two units define (an inline body too), weak symbols,
lookups by name, and any code run before main."""

import collections
import concurrent.futures
import functools
import os
import re
import shutil
import subprocess

from . import includes
from .includes import rule
from .tree import CODE, HELPERS, LIBRARIES, Failure, jobs, phase, real, run, under

PROBE = 'zu-link-probe--'
LOOKUPS = ('dlopen', 'dlsym', 'dlvsym', 'dlmopen')
DEFINED, STRONG = tuple('TDBRGSVWui'), tuple('TDBRGSi')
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
    @functools.lru_cache(maxsize=None)
    def demangled(self, name):
        return run(['c++filt', name]).stdout.strip() if name.startswith('_Z') else name

    @rule
    def lookup_by_name(self, shown, name):
        if name in LOOKUPS and not self.listed('dlopen', shown, name):
            yield shown, 'calls %s, which finds code by name at run time, past what the layers allow' % name

    @rule
    def weak_symbol(self, shown, name, kind, section):
        definition = kind in 'VW' and section in PLAIN_SECTIONS
        if (kind in 'wv' or definition) and not self.listed('weak', shown, self.demangled(name)):
            yield shown, '%s, so that what else is linked decides what runs' % (
                ('defines %s weak' if definition else 'refers to %s weakly') % self.demangled(name))

    @rule
    def indirect_function(self, shown, name):
        yield shown, 'defines %s as an indirect function, whose resolver runs before main' % self.demangled(name)

    def read_symbols(self):
        """Every object's symbol table (llvm-nm): who defines what, and the
        forms no link shows. Of the tests, the tools, the benchmarks and the
        program only what they leave undefined is read: their lookups by
        name, and what a test or tool reaches. The judged objects of the
        units' code: {object: [tu, unit, shown, symbols, functions the
        compiler placed in its init and fini arrays]}."""
        self.definers, objects, helpers = {}, {}, {}
        # A precompiled header is no object: nm refuses it.
        for tu in (tu for tu in self.build.tus if tu.object.endswith('.o') and os.path.exists(tu.object)):
            unit = self.build.unit_of(tu)
            code = unit and unit.kind in CODE + ('program',) and self.build.targets[tu.target]['type'] in LIBRARIES + (
                'EXECUTABLE',)
            (objects if code else helpers)[tu.object] = [tu, unit, self.build.show(tu.file), [], 0]
        for paths, flags in ((list(objects), ['-f', 'sysv']), (list(helpers), ['-u'])):
            for start in range(0, len(paths), 200):
                listed = subprocess.run(['llvm-nm', '-A', '-p'] + flags + paths[start:start + 200],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                if listed.returncode:
                    raise Failure('llvm-nm could not read the build\'s objects: %s' % listed.stderr.strip())
                for line in listed.stdout.splitlines():
                    fields, undefined = line.rsplit('|', 6), re.match(r'^(.*?): +U (\S+)$', line)
                    if flags == ['-u'] and undefined and self.in_judged(helpers[undefined.group(1)][0].rel):
                        self.lookup_by_name(helpers[undefined.group(1)][2], undefined.group(2))
                        helpers[undefined.group(1)][3].append(undefined.group(2))
                    elif flags != ['-u'] and len(fields) == 7:
                        path, _, name = fields[0].partition(': ')
                        self.read_symbol(objects[path], name.strip(), fields[2].strip(), fields[6].strip())
        self.check_reaches(helpers)
        return {path: found for path, found in objects.items() if self.in_judged(found[0].rel) and found[1].kind in CODE}

    def read_symbol(self, found, name, kind, section):
        tu, unit, shown, names, _ = found
        if kind in STRONG:
            self.definers.setdefault(name, set()).add((shown, unit.name))
        if kind == 'U' and self.in_judged(tu.rel):
            self.lookup_by_name(shown, name)
        if not self.in_judged(tu.rel) or unit.kind == 'program':  # the program's entry: what it defines and calls
            return
        found[4] += kind == 't' and name.startswith(('_GLOBAL__sub_I_', '_GLOBAL__sub_D_'))
        self.weak_symbol(shown, name, kind, section)
        if kind == 'i':
            self.indirect_function(shown, name)
        names += [(name, kind, section)] if kind in DEFINED else []

    @rule
    def test_reaches_above(self, unit, shown, name, where):
        yield shown, '%s use %s, which neither they nor a unit they stand on define (it is defined in %s)' % (
            unit, self.demangled(name), ', '.join(sorted(where)[:3]))

    def check_reaches(self, helpers):
        """What a test, fixture or tool leaves for its program to define is no
        code of a unit it does not stand on (a declaration of its own)."""
        for tu, unit, shown, names, _ in helpers.values():
            for name in names if unit and unit.kind in HELPERS else []:
                where = self.definers.get(name, ())
                if where and not {u for _, u in where} & self.map.uses(unit):
                    self.test_reaches_above(unit, shown, name, {w for w, _ in where})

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
                    unit, self.demangled(name), others)

    @rule
    def inline_written_twice(self, name, files):
        """An inline function or variable whose body the files of two units
        write, each unit's objects with their own: which one runs depends on
        what is inlined and linked."""
        units = {self.map.place(f).name for f in files}
        for rel in sorted(files) if len(units) > 1 else []:
            others = ' and '.join(sorted(str(self.map.units[u]) for u in units - {self.map.place(rel).name}))
            yield rel, '%s defines %s (written in %s), which %s defines too, so that what is linked decides which ' \
                'runs' % (self.map.place(rel), self.demangled(name), ', '.join(sorted(files)), others)

    def tree_rel(self, path):
        """The tree file a path of the debug information names, though the
        object was compiled in another copy of the tree (a shared cache)."""
        parts, files = os.path.normpath(path).split('/'), set(self.files)
        return next(('/'.join(parts[i:]) for i in range(len(parts)) if '/'.join(parts[i:]) in files), None)

    def check_bodies(self, objects):
        copies = {}
        for tu, unit, shown, names, _ in objects.values():
            for name, kind, section in names:
                copies.setdefault(name, []).append((tu, unit, shown, kind, section))
        for name, found in copies.items():
            self.defined_twice(name, found)
        # An inline body leaves no symbol where it is inlined everywhere: the
        # functions and variables ctags finds written in two units' files
        # are looked up in the debug information of the objects that opened
        # those files, which names the file of each body.
        written = {}
        for line in run(['ctags', '--languages=C++', '--kinds-C++=fv', '--fields=+K', '-f', '-', '-L', '-'],
                        cwd=self.root, input='\n'.join(self.files)).stdout.splitlines():
            fields = line.split('\t')
            scope = [f.partition(':')[2] for f in fields[3:] if f.split(':')[0] in ('namespace', 'class', 'struct')]
            if self.map.place(fields[1]) and self.map.place(fields[1]).kind in CODE and 'file:' not in fields and \
                    '__anon' not in ''.join(scope):
                written.setdefault((scope or [''])[0] + '::' + fields[0], set()).add(fields[1])
        twice = {n: f for n, f in written.items() if len({self.map.place(r) for r in f}) > 1}
        files = {real(os.path.join(self.root, f)) for f in set().union(*twice.values())}
        paths = [path for path, (tu, *_) in objects.items() if files & ({tu.file} | set(self.opened(tu)))]
        bodies = {}
        names = ['--name=' + n.rpartition('::')[2] for n in sorted(twice)]
        for block in run(['llvm-dwarfdump'] + names + paths).stdout.split('\n\n') if paths else []:
            name, file = (re.search(r'DW_AT_%s\t\("([^"]+)' % a, block) for a in ('linkage_name', 'decl_file'))
            if name and file and 'DW_AT_external\t(true)' in block and 'DW_AT_declaration' not in block and \
                    self.tree_rel(file.group(1)):
                bodies.setdefault(name.group(1), set()).add(self.tree_rel(file.group(1)))
        for name, found in sorted(bodies.items()):
            self.inline_written_twice(name, found)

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
        where = sorted(w for w, _ in self.definers.get(symbol, ()))
        yield self.build.show(user), '%s uses %s, which neither it nor a unit it stands on defines%s' % (
            unit, self.demangled(symbol), ' (it is defined in %s)' % ', '.join(where[:3]) if where else '')

    def link_unit(self, unit, objects, done):
        """Links a unit's objects as a shared library with -z defs against the
        units it stands on and the libraries from outside the tree its
        targets link (no raw item but those the map lists). Unresolved
        symbols are said, not fatal, so that the units above still link
        against it."""
        below = [done[n].result() for n in sorted(self.map.uses(unit) - {unit.name}) if n in done]
        externals = []
        for target in sorted({tu.target for tu in objects}):
            externals += [i for i, _, _ in self.items(self.build.targets[target]) if i not in externals and (
                i.startswith('/') and not self.build.ours(i) or any(('link', u, i) in self.map.listed for u in self.map.units))]
        out = os.path.join(self.scratch, 'lib%s.so' % unit.name.replace('/', '-'))
        said = run([self.cxx, '-shared', '-fuse-ld=lld', '-o', out] + [tu.object for tu in objects] + [b for b in below if b] +
                   externals + ['-Wl,-z,defs', '-Wl,--warn-unresolved-symbols', '-Wl,--strip-all', '-Wl,--threads=1',
                                '-Wl,--no-demangle'])
        by_object = {tu.object: tu for tu in objects}
        for block in re.split(r'\n(?=\S*ld\S*: )', said.stdout):
            symbol = re.search(r'undefined symbol: (.*)', block)
            for user in sorted({by_object[o].file for o in re.findall(r'>>> +(/\S+?\.o):', block) if o in by_object}):
                self.undefined_when_linked_alone(unit, user, symbol.group(1)) if symbol else None
            if 'recompile with -fPIC' in block:
                raise Failure('the objects of %s are not position-independent: build again' % unit)
            if 'error:' in block:
                self.problems.add(includes.Refusal('undefined_when_linked_alone', str(unit),
                                                   'linking it on its own failed: %s' % block.strip()[:600]))
        return out if said.returncode == 0 else None

    def check_links(self, scratch):
        self.scratch = scratch
        self.cxx = shutil.which(os.environ.get('CHECK_LAYERS_CXX', 'g++')) or shutil.which('c++')
        if not (self.cxx and all(map(shutil.which, ('ld.lld', 'llvm-nm', 'llvm-dwarfdump', 'ctags')))):
            raise Failure('the check needs g++ (or CHECK_LAYERS_CXX), ld.lld, llvm-nm, llvm-dwarfdump and ctags')
        self.check_link_graph()
        self.check_commands()
        phase('judged the link graph')
        objects = self.read_symbols()
        self.check_startup(objects)
        phase('read the objects')
        by_unit, missing = {}, []
        for tu in self.build.tus:
            unit = self.build.unit_of(tu)
            if self.build.targets[tu.target]['type'] in LIBRARIES and unit and unit.kind in CODE:
                (by_unit.setdefault(unit.name, []) if os.path.exists(tu.object) else missing).append(tu)
        if missing and self.judged is None:  # a planted tree compiles only its plants
            raise Failure('%s is not built (%s, ...): build it first' % (self.build.objects, missing[0].object))
        with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
            bodies, done = pool.submit(self.check_bodies, objects), {}
            for unit in (u for u in self.map.linked_units() if u.name in by_unit):
                done[unit.name] = pool.submit(self.link_unit, unit, by_unit[unit.name], done)
            for future in [bodies] + list(done.values()):
                future.result()
        phase('linked each unit')
