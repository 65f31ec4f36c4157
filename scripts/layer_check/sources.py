"""The tree's files and where each stands, the includes a file writes, and
what a compile opened (as the build listed it or as the preprocessor
opens it)."""

import os
import re
import shutil

from .common import CPP_NAME, real, run, under


def tree_files(root):
    """Every C++ file of the tree (repository paths) and every symbolic link,
    outside the builds (a folder with a CMakeCache.txt) and hidden folders."""
    files, links = [], []
    for folder, dirs, names in os.walk(root):
        if 'CMakeCache.txt' in names and folder != root:
            dirs[:] = []
            continue
        rel_folder = os.path.relpath(folder, root)
        kept = []
        for d in sorted(dirs):
            path = os.path.join(folder, d)
            rel = os.path.normpath(os.path.join(rel_folder, d))
            if os.path.islink(path):
                links.append((rel, os.readlink(path)))
            elif not d.startswith('.') and d != '__pycache__':
                kept.append(d)
        dirs[:] = kept
        for name in sorted(names):
            path = os.path.join(folder, name)
            rel = os.path.normpath(os.path.join(rel_folder, name))
            if os.path.islink(path):
                links.append((rel, os.readlink(path)))
            elif CPP_NAME.search(name):
                files.append(rel)
    return files, links


class Places:
    """Where a path stands: the tree's files by the map; the build's files
    by the target whose folder holds them (CMakeFiles/<target>.dir/) or by
    the tree folder their build folder mirrors."""

    def __init__(self, layer_map, root, build_folders, homes):
        self.map, self.root, self.build_folders, self.homes = layer_map, root, build_folders, homes

    def rel(self, path):
        """The repository path of a real path in the tree, or None."""
        if under(path, self.root):
            for build in self.build_folders:
                if under(path, build):
                    return None
            return os.path.relpath(path, self.root)
        return None

    def build_rel(self, path):
        for build in self.build_folders:
            if under(path, build):
                return os.path.relpath(path, build)
        return None

    def ours(self, path):
        return self.rel(path) is not None or self.build_rel(path) is not None

    def target_of(self, path):
        """The target whose build folder (CMakeFiles/<target>.dir/) holds a
        file of a build, or None."""
        rel = self.build_rel(path)
        match = re.search(r'(^|/)CMakeFiles/([^/]+)\.dir/', rel) if rel is not None else None
        return match.group(2) if match else None

    def stand(self, path):
        """Where a file stands, as a name: a unit's, "target:<name>" for a
        file a target's build made for it, or None."""
        target = self.target_of(path)
        if target is not None:
            return 'target:' + target
        unit = self.unit(path)
        return unit.name if unit else None

    def unit(self, path):
        rel = self.rel(path)
        if rel is not None:
            return self.map.place(rel)
        rel = self.build_rel(path)
        if rel is None:
            return None
        match = re.search(r'(^|/)CMakeFiles/([^/]+)\.dir/', rel)
        if match:
            return self.homes.top(match.group(2))
        return self.map.place(rel)

    def show(self, path):
        rel = self.rel(path)
        if rel is not None:
            return rel
        rel = self.build_rel(path)
        return ('<build>/' + rel) if rel is not None else path


class Homes:
    """The units each target's own sources stand in."""

    def __init__(self, layer_map, root, build):
        self.map, self.units = layer_map, {}
        for target in build.targets.values():
            found = set()
            for source in target.get('sources', []):
                if source.get('isGenerated'):
                    continue
                path = real(os.path.join(root, source['path']))
                if under(path, root):
                    unit = layer_map.place(os.path.relpath(path, root))
                    if unit is not None:
                        found.add(unit.name)
            self.units[target['name']] = found

    def of(self, target):
        return self.units.get(target, set())

    def uses(self, target):
        found = set()
        for name in self.of(target):
            found |= self.map.uses(self.map.units[name])
        return found

    def top(self, target):
        """The unit of a target that stands on all its others, or None."""
        names = self.of(target)
        for name in names:
            if names <= self.map.uses(self.map.units[name]):
                return self.map.units[name]
        return None

    def describe(self, target):
        top = self.top(target)
        if top is not None:
            return top.describe()
        return ', '.join(sorted(self.map.units[n].describe() for n in self.of(target))) or 'no unit'


# ------------------------------------------------- includes as written --

DIRECTIVE = re.compile(r'^\s*(?:#|%:)\s*(include|include_next|import)\b\s*(.*)$')
DEFINE = re.compile(r'^\s*(?:#|%:)\s*define\s+([A-Za-z_]\w*)(\(([^)]*)\))?\s*(.*)$')


TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def logical_lines(text):
    """The lines as the preprocessor reads them: continued lines joined,
    comments replaced by a space (strings kept), each with the number of the
    line it starts on."""
    starts, joined, physical = [], [], text.split('\n')
    number = 0
    while number < len(physical):
        starts.append(number + 1)
        line = physical[number]
        number += 1
        while line.endswith('\\') and number < len(physical):
            line = line[:-1] + physical[number]
            number += 1
        joined.append(line)

    def blank(match):
        token = match.group(0)
        if token[0] in '"\'':
            return token
        return ' ' + '\n' * token.count('\n')
    lines = TOKEN.sub(blank, '\n'.join(joined)).split('\n')
    return list(zip(starts, lines))


def directive_target(operand, macros, depth=0):
    """The header an include's operand names ('"x"' or '<x>'), through the
    macros defined before it, or None."""
    operand = operand.strip()
    if operand[:1] == '"':
        end = operand.find('"', 1)
        return operand[:end + 1] if end > 0 else None
    if operand[:1] == '<':
        end = operand.find('>')
        return operand[:end + 1] if end > 0 else None
    match = re.match(r'([A-Za-z_]\w*)\s*(\((.*)\))?', operand)
    if not match or depth > 8 or match.group(1) not in macros:
        return None
    params, body = macros[match.group(1)]
    if params is not None and match.group(2):
        args = [a.strip() for a in match.group(3).split(',')]
        for name, value in zip(params, args):
            body = re.sub(r'#\s*' + re.escape(name) + r'\b', '"' + value + '"', body)
            body = re.sub(r'\b' + re.escape(name) + r'\b', value, body)
    return directive_target(body, macros, depth + 1)


def written_includes(path, definitions):
    """The includes a file writes: (line, operand as written, header named)."""
    try:
        text = open(path, encoding='utf-8', errors='replace').read()
    except OSError:
        return []
    macros = {}
    for definition in definitions:
        name, _, value = definition.partition('=')
        macros[name] = (None, value)
    found = []
    for line, logical in logical_lines(text):
        define = DEFINE.match(logical)
        if define:
            params = [p.strip() for p in define.group(3).split(',')] if define.group(2) else None
            macros[define.group(1)] = (params, define.group(4))
            continue
        match = DIRECTIVE.match(logical)
        if match:
            found.append((line, match.group(2).strip(), directive_target(match.group(2), macros)))
    return found


# ----------------------------------------------------- opened by a build --

def ninja_deps(folder):
    """The headers each object of a Ninja build opened, as the compiler
    listed them: {object: [paths]}, for records ninja holds as valid."""
    if not shutil.which('ninja') or not os.path.exists(os.path.join(folder, '.ninja_deps')):
        return {}
    result = run(['ninja', '-C', folder, '-t', 'deps'])
    records, current = {}, None
    for line in result.stdout.splitlines():
        if not line.strip():
            continue
        if not line.startswith(' '):
            match = re.match(r'^(.*): #deps \d+, deps mtime \d+ \((\w+)\)$', line)
            current = None
            if match and match.group(2) == 'VALID':
                current = os.path.normpath(os.path.join(folder, match.group(1)))
                records[current] = []
        elif current is not None:
            records[current].append(os.path.normpath(os.path.join(folder, line.strip())))
    return records


def depfile(obj):
    """The headers a compile listed in its depfile beside the object."""
    try:
        text = open(obj + '.d', encoding='utf-8').read()
    except OSError:
        return None
    text = text.replace('\\\n', ' ')
    words = text.split(':', 1)[1].split() if ':' in text else []
    folder = os.path.dirname(obj)
    while folder and not os.path.exists(os.path.join(folder, 'CMakeCache.txt')):
        folder = os.path.dirname(folder)
    return [os.path.normpath(os.path.join(folder, w)) for w in words]


class Stamps:
    def __init__(self):
        self.cache = {}

    def mtime(self, path):
        if path not in self.cache:
            try:
                self.cache[path] = os.stat(path).st_mtime_ns
            except OSError:
                self.cache[path] = None
        return self.cache[path]

    def current(self, obj, inputs):
        """Whether an object is newer than its source and every header."""
        built = self.mtime(obj)
        if built is None:
            return False
        for path in inputs:
            stamp = self.mtime(path)
            if stamp is None or stamp > built:
                return False
        return True


def preprocess(cxx, tu_flags, path, fallbacks):
    """Runs one file through the preprocessor with the flags the build gives
    it, the tree's other include folders after them (so that an include the
    file's own folders cannot resolve, which would not compile, is still read
    by the file it names) and no system folder (only the tree's own files are
    followed): the edges (includer, included) of every file opened."""
    cmd = [cxx, '-x', 'c++', '-nostdinc', '-M', '-MG', '-MF', '/dev/null', '-H'] + tu_flags
    for folder in fallbacks:
        cmd += ['-idirafter', folder]
    result = run(cmd + [path])
    edges, stack = [], {0: path}
    for line in result.stdout.splitlines():
        match = re.match(r'^(\.+) (.*)$', line)
        if match:
            depth = len(match.group(1))
            stack[depth] = match.group(2)
            if depth - 1 in stack:
                edges.append((real(stack[depth - 1]), real(match.group(2))))
    return edges
