"""The rules on links. The linker keeps the walls: each unit of code is
linked on its own as a shared library, with -z defs, against only the units
it stands on. The check judges what no linker says: the links CMake
resolves, raw link items, commands that make a unit's sources, a symbol two
units define, weak symbols, lookups by name, and code before main (found
by clang's -Wglobal-constructors in the files whose objects run any)."""

import concurrent.futures
import os
import re
import shlex
import shutil

from . import includes
from .tree import LIBRARIES, Failure, jobs, phase, real, run

PROBE = 'zu-link-probe--'
LOOKUPS = ('dlopen', 'dlsym', 'dlvsym', 'dlmopen')
DEFINED = set('TDBRGSVWu')
PLAIN_SECTIONS = ('.text', '.data', '.bss', '.rodata', '.tbss', '.tdata', '.data.rel', '.data.rel.ro',
                  '.data.rel.local', '.data.rel.ro.local')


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
                if f['role'] in ('libraries', 'libraryPath') or shown is not target and f['fragment'] not in self.global_flags]

    def check_link_graph(self):
        artifacts = {real(os.path.join(self.build.folder, a['path'])): t['name']
                     for t in self.build.targets.values() for a in t.get('artifacts', [])}
        self.global_flags = {f['fragment'] for f in self.build.targets[PROBE]['link']['commandFragments']}
        for target in self.build.targets.values():
            name = target['name']
            if name.startswith(PROBE) or not target['units']:
                continue
            libraries = [(d, trace) for d, trace in target['depends'] if d['type'] in LIBRARIES + ('INTERFACE_LIBRARY',)]
            below = {i for d, _ in libraries for i, _, _ in self.items(d)}
            linked = [(item, shown, trace) for item, shown, trace in self.items(target) if item]
            linked += [('target:' + d['name'], target, trace) for d, trace in libraries if d['type'] != 'MODULE_LIBRARY']
            # Another target's objects among its sources ($<TARGET_OBJECTS:...>) are that target's code linked in.
            linked += [('target:' + made.group(1), target, source.get('backtrace')) for source in target.get('sources', [])
                       for made in [re.search(r'CMakeFiles/([^/]+)\.dir/.*\.o$', source['path'])]
                       if made and made.group(1) in self.build.targets and made.group(1) != name]
            for item, shown, trace in linked:
                path = real(os.path.join(self.build.folder, item))
                owner = item[7:] if item.startswith('target:') else artifacts.get(path)
                where = self.place(shown, trace) or name
                if owner is None and (item.startswith('-') or self.build.ours(path)):
                    if item not in below and not any(self.listed('link', u, item) for u in target['units']):
                        self.refuse('%s: %s (%s) is given the raw link item %s, which the map does not list' % (
                            where, name, self.build.describe(name), item if item[0] == '-' else self.build.show(path)))
                    continue
                for unit in sorted(self.build.targets[owner]['units'] - self.build.uses(name) if owner else []):
                    self.refuse('%s: %s (%s) links %s (%s), which it does not stand on' % (
                        where, name, self.build.describe(name), os.path.basename(path) + ' of ' + owner
                        if not item.startswith('target:') else owner, self.map.units[unit]))

    def check_commands(self):
        """A source a command makes for a library: every file of the tree it
        is made from must be of a unit the library may reach."""
        text = open(os.path.join(self.build.folder, 'build.ninja'), errors='replace').read()
        commands = {real(os.path.join(self.build.folder, out)): command for out, command in re.findall(
            r'^build (\S+?)[ :][^\n]*CUSTOM_COMMAND[^\n]*\n\s+COMMAND = (.*)$', text, re.M)}
        for target in self.build.targets.values():
            for source in target.get('sources', []) if target['units'] else []:
                tu = self.build.tu_of.get(real(os.path.join(self.root, source['path'])))
                for word in shlex.split(commands.get(tu and tu['file'], '')):
                    rel = self.build.rel(real(word)) if word.startswith(self.root + '/') else None
                    unit = rel and self.map.place(rel)
                    if unit and not self.allowed(tu, unit.name, None):
                        self.refuse('%s: %s (%s) compiles %s, made by a command from %s, %s' % (
                            self.place(target, source.get('backtrace')) or target['name'], target['name'],
                            self.build.describe(target['name']), self.build.show(tu['file']), rel,
                            self.why_not(tu, unit.name, None)))

    # --------------------------------------- the symbols of each object --
    def read_symbols(self):
        """Every object's symbol table (nm): who defines what, and the forms
        no link shows. Of the tests, the tools and the benchmarks (whose
        frameworks register each test before main) only the lookups by name
        are read, in the objects whose compile opened <dlfcn.h>."""
        self.startup, self.definers, code, objects, made = [], {}, {}, {}, {}
        for tu in (tu for tu in self.build.tus if os.path.exists(tu['object'])):
            unit = self.build.unit_of(tu)
            unit = unit if unit and not unit.of and unit.kind != 'bench' else None
            if unit or tu['object'] not in self.records or tu['object'] in self.dlfcn:
                objects[tu['object']] = (tu, unit, self.build.show(tu['file']), self.in_judged(tu['rel']),
                                         self.build.targets[tu['target']]['type'] in LIBRARIES)
        paths = list(objects)
        for start in range(0, len(paths), 200):
            for line in run(['nm', '-A', '-C', '-f', 'sysv'] + paths[start:start + 200]).stdout.splitlines():
                fields = line.rsplit('|', 6)
                if len(fields) < 7:
                    continue
                path, _, name = fields[0].partition(':')
                name, kind, section = name.strip(), fields[2].strip(), fields[6].strip()
                tu, unit, shown, judged, library = objects[path]
                if unit and kind in DEFINED:
                    self.definers.setdefault(name, set()).add(shown)
                if kind == 'U' and name in LOOKUPS and judged and not self.listed('dlopen', shown, name):
                    self.refuse('%s: calls %s, which finds code by name at run time, past what the layers allow' % (shown, name))
                if not (judged and unit):
                    continue
                if library and kind == 't' and name.startswith('_GLOBAL__sub_I_'):
                    self.startup.append(tu)
                if library and kind == 't' and name.startswith(('_GLOBAL__sub_I_', '_GLOBAL__sub_D_')):
                    made[path] = made.get(path, 0) + 1
                weak_definition = kind in ('V', 'W') and section in PLAIN_SECTIONS
                if (kind in ('w', 'v') or weak_definition) and not self.listed('weak', shown, name):
                    self.refuse('%s: %s, so that what else is linked decides what runs' % (
                        shown, ('defines %s weak' if weak_definition else 'refers to %s weakly') % name))
                if kind in DEFINED:
                    code.setdefault(name, {}).setdefault(unit.name, []).append((tu, section, kind))
        self.check_twice({name: units for name, units in code.items() if len(units) > 1})
        self.check_entries({p: shown for p, (_, unit, shown, judged, library) in objects.items() if unit and judged and library},
                           made)

    def check_entries(self, shown, made):
        """Code run before main or at the exit that no declaration asks for:
        an object's init or fini array holds an entry beside the one
        function the compiler makes for its declarations (a constructor
        function, or a pointer placed there by hand), which clang does not
        name and the map cannot list."""
        paths = list(shown)
        for start in range(0, len(paths), 200):
            entries, current = {}, paths[start]
            for line in run(['readelf', '-W', '-S'] + paths[start:start + 200]).stdout.splitlines():
                current = line[6:].strip() if line.startswith('File: ') else current
                found = re.match(r'^\s*\[\s*\d+\]\s+\.(?:(?:pre)?init_array|fini_array|ctors|dtors)\S*'
                                 r'\s+\S+\s+\S+\s+\S+\s+([0-9a-f]+)', line)
                if found:
                    entries[current] = entries.get(current, 0) + int(found.group(1), 16) // 8
            for path, count in sorted(entries.items()):
                if count > made.get(path, 0):
                    self.refuse('%s: places %d function(s) in its init or fini array that no declaration needs (a '
                                'constructor function or an entry placed by hand): code run before main or at the exit, '
                                'which the map cannot list' % (shown[path], count - made.get(path, 0)))

    def check_twice(self, twice):
        """A symbol two units define: which one runs depends on what is
        linked, unless it is the one inline body written once, copied into
        each object that calls it (a comdat copy, whose debug information
        names the file it is written in; the compiler's own members of a
        class, which are written nowhere, and the standard library's are
        one body by the rules of the language)."""
        copies = {name: [c for found in units.values() for c in found] for name, units in twice.items()}
        comdat = {name for name, found in copies.items() if all(k in 'WVu' and s not in PLAIN_SECTIONS for _, s, k in found)}
        inline = {name for name in comdat if not re.search(r'(\w+)(<[^:]*>)?::~?\1\(|::operator=\(', name) and all(
            k == 'W' and s.startswith('.text.') and not re.match(r'\.text\._ZN?K?(St|9__gnu_cxx)', s) for _, s, k in copies[name])}
        objects = sorted({found[0][0]['object'] for name in inline for found in twice[name].values()})
        written = {}
        for start in range(0, len(objects), 200):
            for line in run(['nm', '-l', '-C', '--defined-only'] + objects[start:start + 200]).stdout.splitlines():
                found = re.match(r'^[0-9a-f]* W (.*)\t(/\S+):\d+$', line)
                if found and found.group(1) in inline:
                    written.setdefault(found.group(1), set()).add(self.build.rel(real(found.group(2))))
        for name, units in twice.items():
            files = sorted(f for f in written.get(name, ()) if f)
            if name in comdat and (name not in inline or len({self.map.place(f) for f in files}) < 2):
                continue
            shown = '%s (written in %s)' % (name, ', '.join(files)) if name in inline else name
            for unit, found in units.items():
                others = ' and '.join(sorted(str(self.map.units[u]) for u in units if u != unit))
                for tu in {tu['file']: tu for tu, _, _ in found}.values():
                    self.refuse('%s: %s defines %s, which %s defines too, so that what is linked decides which runs' % (
                        self.build.show(tu['file']), self.map.units[unit], shown, others))

    def check_startup(self, tu):
        """The code a library's object runs before main or at its exit, as
        clang names it: each declaration that needs a global constructor or
        destructor, unless the map lists it."""
        words = [w for w in tu['command'][next(i for i, w in enumerate(tu['command']) if re.search(r'(c|g|clang)\+\+$', w)) + 1:]]
        flags = [w for i, w in enumerate(words) if w not in ('-c', '-MD', '-Werror') and not
                 (w in ('-o', '-MF', '-MT') or i and words[i - 1] in ('-o', '-MF', '-MT'))]
        said = run([self.clang] + flags + ['-fsyntax-only', '-O0', '-g0', '-Wno-everything', '-Wglobal-constructors'],
                   cwd=tu['directory']).stdout
        for path, line, column, what in re.findall(r'^(\S+?):(\d+):(\d+): warning: declaration requires (a global \w+)',
                                                   said, re.M):
            rel = self.build.show(real(os.path.join(tu['directory'], path)))
            text = open(os.path.join(tu['directory'], path), errors='replace').read().split('\n')[int(line) - 1]
            symbol = re.match(r'\w*', text[int(column) - 1:]).group(0)
            if not self.listed('init', rel, symbol):
                self.refuse('%s:%s: %s needs %s, code run before main or at the exit, which the map does not list' % (
                    rel, line, symbol, what))

    # ---------------------------------------------- each unit on its own --
    def link_unit(self, unit, objects, done):
        """Links a unit's objects as a shared library with -z defs against
        the units it stands on and the libraries from outside the tree its
        targets link (no raw item but those the map lists). Unresolved
        symbols are said, not fatal, so that the units above still link
        against it."""
        below = [done[n].result() for n in sorted(self.map.uses(unit) - {unit.name}) if n in done]
        externals = []
        for target in sorted({tu['target'] for tu in objects}):
            externals += [i for i, _, _ in self.items(self.build.targets[target]) if i not in externals and (
                i.startswith('/') and not self.build.ours(i) or any(('link', u, i) in self.map.listed for u in self.map.units))]
        out = os.path.join(self.scratch, 'lib%s.so' % unit.name.replace('/', '-'))
        said = run([self.cxx, '-shared', '-fuse-ld=lld', '-o', out] + [tu['object'] for tu in objects] +
                   [b for b in below if b] + externals + ['-Wl,-z,defs', '-Wl,--warn-unresolved-symbols',
                                                          '-Wl,--strip-all', '-Wl,--threads=1'])
        by_object = {tu['object']: tu for tu in objects}
        for block in re.split(r'\n(?=\S*ld\S*: )', said.stdout):
            symbol = re.search(r'undefined symbol: (.*)', block)
            users = {by_object[o]['file'] for o in re.findall(r'>>> +(/\S+?\.o):', block) if o in by_object}
            for user in sorted(users) if symbol else []:
                where = sorted(self.definers.get(symbol.group(1), ()))
                self.refuse('%s: %s uses %s, which neither it nor a unit it stands on defines%s' % (
                    self.build.show(user), unit, symbol.group(1), ' (it is defined in %s)' % ', '.join(where[:3])
                    if where else ''))
            if 'recompile with -fPIC' in block:
                raise Failure('the objects of %s are not position-independent: build again' % unit)
            if 'error:' in block:
                self.refuse('%s: linking it on its own failed: %s' % (unit, block.strip()[:600]))
        return out if said.returncode == 0 else None

    def check_links(self, scratch):
        self.scratch = scratch
        self.cxx = shutil.which(os.environ.get('CHECK_LAYERS_CXX', 'g++')) or shutil.which('c++')
        self.clang = shutil.which('clang++')
        if not (self.cxx and self.clang and shutil.which('ld.lld')):
            raise Failure('the check needs g++ (or CHECK_LAYERS_CXX), clang++ and ld.lld')
        self.check_link_graph()
        self.check_commands()
        phase('judged the link graph')
        self.read_symbols()
        phase('read the objects')
        by_unit, missing = {}, []
        for tu in self.build.tus:
            unit = self.build.unit_of(tu)
            if self.build.targets[tu['target']]['type'] in LIBRARIES and unit:
                (by_unit.setdefault(unit.name, []) if os.path.exists(tu['object']) else missing).append(tu)
        if missing and self.judged is None:  # a planted tree compiles only its plants
            raise Failure('%s is not built (%s, ...): build it first' % (self.build.objects, missing[0]['object']))
        with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
            startup = [pool.submit(self.check_startup, tu) for tu in self.startup]
            done = {}
            for unit in self.map.code_units():
                if unit.name in by_unit:
                    done[unit.name] = pool.submit(self.link_unit, unit, by_unit[unit.name], done)
            for future in startup + list(done.values()):
                future.result()
        phase('linked each unit')
