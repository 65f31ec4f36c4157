"""The rules on links: every resolved link points down, each unit linked on
its own resolves every symbol, and no object hides a dependency no link
shows (weak symbols, code before main, lookups by name)."""

import concurrent.futures
import os
import re
import shlex
import shutil

from .common import LOOKUP_FUNCTIONS, PROBE, Failure, jobs, phase, real, run
from .build import compiler
from .sources import Stamps


class LinkRules:
    """The resolved links, each unit linked on its own, and what objects hide
    (a part of Check)."""

    # -------------------------------------------------------- the links --
    def artifacts(self):
        found = {}
        for target in self.build.targets.values():
            for artifact in target.get('artifacts', []):
                path = os.path.join(self.build.folder, artifact['path'])
                found[real(path)] = target['name']
        return found

    def where(self, target, index):
        """The statement of the tree's CMake files a link was written in."""
        if index is None:
            return None
        graph = target['backtraceGraph']
        place = None
        while index is not None:
            node = graph['nodes'][index]
            if 'line' in node:
                path = graph['files'][node['file']]
                if not os.path.isabs(path):
                    place = '%s:%d' % (path, node['line'])
            index = node.get('parent')
        return place

    def linked(self, target):
        """What a target links as CMake resolves it: (item, backtrace) for
        each library of its link line (a library's, through its probe) and
        each library target it depends on."""
        items = []
        probe = self.build.by_name.get(PROBE + target['name'])
        source = probe if target['type'] != 'EXECUTABLE' else target
        if source is not None and 'link' in source:
            for fragment in source['link']['commandFragments']:
                if fragment['role'] == 'libraries':
                    items.append((fragment['fragment'], source, fragment.get('backtrace')))
        for dependency in target.get('dependencies', []):
            other = self.build.targets.get(dependency['id'])
            if other is not None and other['type'] in ('STATIC_LIBRARY', 'SHARED_LIBRARY', 'OBJECT_LIBRARY',
                                                         'INTERFACE_LIBRARY'):
                items.append(('target:' + other['name'], target, dependency.get('backtrace')))
        return items

    def check_link_graph(self):
        artifacts = self.artifacts()
        for target in self.build.targets.values():
            name = target['name']
            own = self.homes.of(name)
            if name.startswith(PROBE) or not own or target['type'] == 'UTILITY':
                continue
            uses = self.homes.uses(name)
            told = set()
            for item, source, backtrace in self.linked(target):
                if item.startswith('target:'):
                    owner, shown = item[7:], item[7:]
                else:
                    if item.startswith('-'):
                        continue
                    path = real(os.path.join(self.build.folder, item))
                    if not self.places.ours(path):
                        continue
                    owner = artifacts.get(path)
                    shown = '%s of %s' % (os.path.basename(path), owner) if owner else self.show(path)
                if owner == name:
                    continue
                units = self.homes.of(owner) if owner else set()
                if not units:
                    unit = self.places.unit(path) if not item.startswith('target:') else None
                    units = {unit.name if unit else None}
                place = self.where(source, backtrace) or name
                for unit in units:
                    if unit in uses or (shown, unit, place) in told:
                        continue
                    told.add((shown, unit, place))
                    whom = self.map.units[unit].describe() if unit else 'on no unit of the map'
                    self.refuse('%s: %s (%s) links %s (%s), which it does not stand on' % (
                        place, name, self.homes.describe(name), shown, whom))

    # ------------------------------------------- each unit linked alone --
    def library_tus(self):
        kinds = ('STATIC_LIBRARY', 'SHARED_LIBRARY', 'OBJECT_LIBRARY')
        found = {}
        for tu in self.tus:
            target = self.build.by_name.get(tu['target'])
            if target is None or target['type'] not in kinds:
                continue
            unit = self.map.place(tu['rel']) if tu['rel'] is not None else self.homes.top(tu['target'])
            if unit is not None:
                found.setdefault(unit.name, []).append(tu)
        return found

    def externals(self, target_name):
        """The libraries from outside the tree a library's link brings."""
        probe = self.build.by_name.get(PROBE + target_name)
        found = []
        for fragment in (probe or {}).get('link', {}).get('commandFragments', []):
            if fragment['role'] != 'libraries':
                # The link options of the build (a sanitizer's runtime).
                found += [f for f in shlex.split(fragment['fragment']) if f.startswith('-f') and f not in found]
                continue
            item = fragment['fragment']
            if not item:
                continue
            if not item.startswith('-') and self.places.ours(real(os.path.join(self.build.folder, item))):
                continue
            if item not in found:
                found.append(item)
        return found

    def link_units(self, scratch, partial):
        """Links each unit's objects whole, on their own, against the objects
        of the units it stands on (as archives: only what is used is taken)
        and the libraries from outside the tree their targets link: every
        symbol it uses must be its own or one of theirs."""
        by_unit = self.library_tus()
        stamps, stale = Stamps(), []
        for tus in by_unit.values():
            for tu in tus:
                source = tu['real']
                if tu['rel'] is None and self.places.build_rel(source) is not None:
                    source = os.path.join(self.objects, self.places.build_rel(source))
                if stamps.mtime(tu['object']) is None or stamps.mtime(tu['object']) < (stamps.mtime(source) or 0):
                    stale.append(tu)
        if stale and not partial:
            raise Failure('the build in %s is not up to date: %d objects missing or older than their sources '
                          '(%s, ...); build it first' % (self.objects, len(stale), self.show(stale[0]['real'])))
        present = {u: [tu for tu in tus if tu not in stale] for u, tus in by_unit.items()}
        lld = shutil.which('ld.lld')
        if lld is None:
            raise Failure('the check links each unit with lld (ld.lld), which is not installed')
        cxx = compiler()
        stub = os.path.join(scratch, 'link-stub.o')
        with open(os.path.join(scratch, 'link-stub.cpp'), 'w') as f:
            f.write('int main() { return 0; }\n')
        result = run([cxx, '-c', '-o', stub, os.path.join(scratch, 'link-stub.cpp')])
        if result.returncode != 0:
            raise Failure('compiling the link stub failed:\n' + result.stdout)
        jobs_list = []
        for name, tus in sorted(present.items()):
            if not tus:
                continue
            unit = self.map.units[name]
            others, targets = [], {tu['target'] for tu in tus}
            for other in sorted(self.map.uses(unit) - {name}):
                others += [tu['object'] for tu in present.get(other, [])]
                targets |= {tu['target'] for tu in present.get(other, [])}
            externals = []
            for target in sorted(targets):
                externals += [e for e in self.externals(target) if e not in externals]
            out = os.path.join(scratch, 'linked-' + name.replace('/', '-'))
            # The objects below as archive members: only what is used is taken.
            args = [stub] + [tu['object'] for tu in tus]
            if others:
                args += ['-Wl,--start-lib'] + others + ['-Wl,--end-lib']
            # Only the verdict is wanted: nothing is written, no debug
            # information or local symbol is carried.
            args += externals + ['-Wl,--error-limit=0', '-Wl,--threads=1', '-Wl,--strip-debug', '-Wl,--discard-all']
            with open(out + '.args', 'w') as f:
                f.write('\n'.join(shlex.quote(a) for a in args) + '\n')
            jobs_list.append((unit, tus, [cxx, '-fuse-ld=lld', '-o', '/dev/null', '@' + out + '.args']))
        objects = {tu['object']: tu for tus in by_unit.values() for tu in tus}
        with concurrent.futures.ThreadPoolExecutor(jobs()) as pool:
            for (unit, tus, cmd), result in zip(jobs_list, pool.map(lambda job: run(job[2]), jobs_list)):
                if result.returncode != 0:
                    self.linker_errors(unit, {tu['object'] for tu in tus}, objects, result.stdout)

    def linker_errors(self, unit, own, objects, text):
        blocks = re.split(r'\n(?=\S*ld\S*: error: )', '\n' + text)
        for block in blocks:
            match = re.search(r'error: (undefined symbol|duplicate symbol): (.*)', block)
            if not match:
                if 'error:' in block:
                    self.refuse('%s: linking it on its own failed: %s' % (unit.describe(), block.strip()[:400]))
                continue
            symbol = match.group(2).strip()
            users = []
            for obj in re.findall(r'(/\S+?\.o)\b', block):
                if obj in own and objects[obj] not in users:
                    users.append(objects[obj])
            for tu in users:
                if match.group(1) == 'undefined symbol':
                    defined = self.definers_of(symbol)
                    where = ' (it is defined in %s)' % ', '.join(sorted(defined)[:3]) if defined else ''
                    self.refuse('%s: %s uses %s, which neither it nor a unit it stands on defines%s' % (
                        self.show(tu['real']), unit.describe(), symbol, where))
                else:
                    self.refuse('%s: %s defines %s again, as a unit it stands on does' % (
                        self.show(tu['real']), unit.describe(), symbol))

    def definers_of(self, symbol):
        """The files defining a symbol: the libraries' and programs' as read,
        the tests' read only when a symbol is missing."""
        if symbol not in self.definers and getattr(self, 'harness', None):
            for start in range(0, len(self.harness), 150):
                chunk = self.harness[start:start + 150]
                result = run(['nm', '-A', '-C', '--defined-only', '-g'] + [tu['object'] for tu in chunk])
                shown = {tu['object']: self.show(tu['real']) for tu in chunk}
                for line in result.stdout.splitlines():
                    where, _, rest = line.partition(':')
                    parts = rest.split(' ', 2)
                    if len(parts) == 3 and where in shown:
                        self.definers.setdefault(parts[2], []).append(shown[where])
            self.harness = []
        return self.definers.get(symbol, [])

    # ------------------------------------------- what objects hide --
    def listed(self, kind, rel, symbol=None):
        for listed_kind, path, listed_symbol in self.map.listed:
            if listed_kind == kind and path == rel and (listed_symbol is None or listed_symbol == symbol):
                return True
        return False

    def scan_objects(self, partial):
        """Reads the symbol tables and sections of the objects of the tree's
        libraries and programs (readelf): the symbols each defines, and the
        forms no link shows. The tests and benchmarks, whose frameworks
        register each test by a static constructor, are read for lookups by
        name only: their programs' imports first (nm), their objects when a
        program imports one."""
        self.definers = {}
        kinds = ('STATIC_LIBRARY', 'SHARED_LIBRARY', 'OBJECT_LIBRARY')
        code, harness = [], {}
        for tu in self.tus:
            if not os.path.exists(tu['object']):
                continue
            target = self.build.by_name.get(tu['target'], {})
            tu['library'] = target.get('type') in kinds
            home = {self.map.units[n].kind for n in self.homes.of(tu['target'])}
            if not tu['library'] and home & {'tests', 'fixtures', 'bench'}:
                harness.setdefault(tu['target'], []).append(tu)
            else:
                code.append(tu)
        by_object = {tu['object']: tu for tu in code}
        self.harness = [tu for tus in harness.values() for tu in tus]
        self.starting = []
        for start in range(0, len(code), 150):
            chunk = [tu['object'] for tu in code[start:start + 150]]
            result = run(['readelf', '-W', '-S', '-g', '-s', '-C'] + chunk)
            self.read_elf(result.stdout, chunk, by_object)
        for name, tus in sorted(harness.items()):
            artifacts = self.build.by_name[name].get('artifacts', [])
            program = os.path.join(self.objects, artifacts[0]['path']) if artifacts else None
            if program and os.path.exists(program):
                imports = run(['nm', '-D', '-u', program]).stdout.split()
                if not set(imports) & set(LOOKUP_FUNCTIONS):
                    continue
            result = run(['nm', '-A', '-u'] + [tu['object'] for tu in tus])
            for line in result.stdout.splitlines():
                parts = line.rsplit(None, 2)
                obj = parts[0].split(':')[0] if parts else ''
                if len(parts) >= 2 and parts[-1] in LOOKUP_FUNCTIONS:
                    self.lookup(next(tu for tu in tus if tu['object'] == obj), parts[-1])

    def lookup(self, tu, name):
        rel = self.show(tu['real'])
        if not self.listed('dlopen', rel, name) and self.in_judged(tu['rel']):
            self.refuse('%s: calls %s, which finds code by name at run time, past what the layers allow' % (rel, name))

    def read_elf(self, text, chunk, by_object):
        current = chunk[0] if len(chunk) == 1 else None
        sections, grouped, weak, starts, in_group, undefined = {}, set(), [], False, False, []

        def finish():
            if current is None:
                return
            tu = by_object[current]
            rel = self.show(tu['real'])
            if not self.in_judged(tu['rel']):
                return
            if starts and tu['library'] and not self.listed('init', rel):
                self.starting.append((tu, set(undefined)))
            for symbol, index in weak:
                if index == 'UND':
                    if self.listed('weak', rel, symbol):
                        continue
                    self.refuse('%s: refers to %s weakly, so that whether it runs depends on what else is linked'
                                % (rel, symbol))
                elif int(index) not in grouped and not self.listed('weak', rel, symbol):
                    self.refuse('%s: defines %s weak, so that what else is linked decides which definition runs'
                                % (rel, symbol))

        for line in text.splitlines():
            if line.startswith('File: '):
                finish()
                current = line[6:].strip()
                sections, grouped, weak, starts, in_group, undefined = {}, set(), [], False, False, []
                continue
            section = re.match(r'^\s*\[\s*(\d+)\]\s+(\S+)\s+(\S+)\s+[0-9a-f]+\s+[0-9a-f]+\s+([0-9a-f]+)', line)
            if section:
                sections[int(section.group(1))] = section.group(2)
                if section.group(2) in ('.init_array', '.ctors', '.preinit_array') and int(section.group(4), 16) > 0:
                    starts = True
                continue
            if 'group section [' in line:
                in_group = True
                continue
            if in_group:
                member = re.match(r'^\s*\[\s*(\d+)\]\s+\S', line)
                if member:
                    grouped.add(int(member.group(1)))
                elif not line.strip():
                    in_group = False
                continue
            symbol = re.match(r'^\s*\d+:\s+[0-9a-f]+\s+\S+\s+(\w+)\s+(\w+)\s+\w+\s+(\S+)\s+(.*)$', line)
            if symbol and current is not None:
                kind, bind, index, name = symbol.groups()
                if bind == 'WEAK':
                    weak.append((name, index))
                if index == 'UND':
                    if starts:
                        undefined.append(name)
                    if name in LOOKUP_FUNCTIONS:
                        self.lookup(by_object[current], name)
                elif bind in ('GLOBAL', 'WEAK') and kind in ('FUNC', 'OBJECT') and index.isdigit():
                    rel = self.show(by_object[current]['real'])
                    self.definers.setdefault(name, [])
                    if rel not in self.definers[name]:
                        self.definers[name].append(rel)
        finish()

    def check_startup(self):
        """The code a library's object runs before main: what each static
        constructor calls and what outside the object it touches. Building
        a constant in place and registering a destructor for the exit are
        the object's own business; a call, or a store into another file's
        data, is how a file registers itself (and what is linked then
        changes what the program does)."""
        starting, self.starting = self.starting, []
        for start in range(0, len(starting), 100):
            chunk = starting[start:start + 100]
            result = run(['readelf', '-r', '-W', '-C'] + [tu['object'] for tu, _ in chunk])
            for (tu, undefined), text in zip(chunk, split_files(result.stdout, [tu['object'] for tu, _ in chunk])):
                for what in startup_work(text, undefined):
                    self.refuse('%s: runs code before main (a static constructor) that %s, so that what else is '
                                'linked changes what the program does' % (self.show(tu['real']), what))

    def check_links(self, scratch, partial=False):
        self.check_link_graph()
        phase('judged the link graph')
        self.scan_objects(partial)
        self.check_startup()
        phase('read the objects')
        self.link_units(scratch, partial)
        phase('linked each unit')


def split_files(text, files):
    """readelf's report of several files, one text a file."""
    if len(files) == 1:
        return [text]
    parts, current = {}, None
    for line in text.splitlines():
        if line.startswith('File: '):
            current = line[6:].strip()
            parts[current] = []
        elif current is not None:
            parts[current].append(line)
    return ['\n'.join(parts.get(f, [])) for f in files]


RELOCATION = re.compile(r'^[0-9a-f]+\s+[0-9a-f]+\s+(R_\S+)\s+[0-9a-f]+\s+(.*?)\s*[+-]\s*[0-9a-f]+\s*$')


def startup_work(text, undefined):
    """What the startup code of one object does beyond building its own
    constants and registering their destructors: ["calls X", "touches X"]."""
    sections, current = {}, None
    for line in text.splitlines():
        header = re.match(r"^Relocation section '\.rela(\S+)'", line)
        if header:
            current = sections.setdefault(header.group(1), [])
            continue
        match = RELOCATION.match(line.strip())
        if match and current is not None:
            current.append(match.groups())
    startup = {'.text.startup'}
    for table in ('.init_array', '.ctors', '.preinit_array'):
        startup |= {name for _, name in sections.get(table, []) if name.startswith('.')}
    found = []
    for section in sorted(startup):
        for kind, name in sections.get(section, []):
            if name in ('__cxa_atexit', '__dso_handle') or name.startswith('.'):
                continue
            if 'PLT' in kind:
                what = 'calls ' + name
            elif name in undefined and '::~' not in name:
                what = 'touches ' + name
            else:
                continue
            if what not in found:
                found.append(what)
    return found
