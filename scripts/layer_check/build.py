"""A configured tree as the build gives it: its translation units (the
compile commands), its targets and their resolved links (CMake's file API),
the commands that make files, where each path and target stands on the
map; and the configuring itself."""

import collections
import functools
import json
import os
import re
import shlex
import shutil

from .tree import Failure, real, run, under

FLAGS = ('-I', '-isystem', '-iquote', '-idirafter', '-D', '-o')


# One translation unit: its file (real path, and tree path or None), its
# target, its object where the configured folder and the judged build put
# it, its include folders [(flag, folder)], definitions and command.
Compile = collections.namedtuple('Compile', 'file rel target output object folders defines command directory')
# A build step that makes files: its outputs, inputs and words (real paths),
# the CMake file it is written in and the folders of the build that file makes.
Command = collections.namedtuple('Command', 'outputs inputs words where folders')


class Build:
    def __init__(self, root, folder, objects, tree_map):
        """The tree at root configured in folder; objects is the build whose
        objects and ninja records are read (folder itself, or BUILD)."""
        self.root, self.folder, self.objects, self.map = root, folder, objects, tree_map
        self.folders = [folder] + ([objects] if objects != folder else [])
        reply = os.path.join(folder, '.cmake', 'api', 'v1', 'reply')
        index = sorted(f for f in os.listdir(reply) if f.startswith('index-')) if os.path.isdir(reply) else []
        if not index or not os.path.exists(os.path.join(folder, 'compile_commands.json')):
            raise Failure('%s holds no compile commands or file API reply' % folder)
        read = lambda name: json.load(open(os.path.join(reply, name)))
        model = read(read(index[-1])['reply']['codemodel-v2']['jsonFile'])
        self.targets = {e['name']: read(e['jsonFile']) for e in model['configurations'][0]['targets']}
        by_id = {t['id']: t for t in self.targets.values()}
        for target in self.targets.values():
            sources = [self.rel(real(os.path.join(root, s['path']))) for s in target.get('sources', [])
                       if not s.get('isGenerated')]
            target['units'] = {u.name for u in map(self.map.place, filter(None, sources)) if u}
            target['depends'] = [(by_id[d['id']], d.get('backtrace')) for d in target.get('dependencies', [])
                                 if d['id'] in by_id]
        self.tus = [tu for tu in map(self.parse, json.load(open(os.path.join(folder, 'compile_commands.json'))))
                    if tu and tu.target in self.targets and not tu.target.startswith('zu-link-probe--')]
        self.tu_of = {tu.file: tu for tu in self.tus}

    def parse(self, entry):
        """A compile command's record, or None for one no target makes."""
        command = entry.get('command', '')
        words = entry.get('arguments') or (shlex.split(command) if re.search(r'["\'\\\\]', command) else command.split())
        here = lambda p: os.path.normpath(os.path.join(entry['directory'], p))
        folders, defines, output, rest = [], [], '', iter(words[1:])
        for word in rest:
            flag = next((f for f in FLAGS if word == f or word.startswith(f) and f in ('-I', '-D')), None)
            value = flag and (word[len(flag):] or next(rest))
            if flag == '-o':
                output = here(value)
            elif flag == '-D':
                defines.append(value)
            elif flag:
                folders.append((flag, here(value)))
        target = re.search(r'/CMakeFiles/([^/]+)\.dir/', output)
        if target is None:
            return None
        file = real(here(entry['file']))
        return Compile(file, self.rel(file), target.group(1), output,
                       os.path.join(self.objects, os.path.relpath(output, self.folder)), folders, defines, words,
                       entry['directory'])

    @functools.cached_property
    def ninja(self):
        return open(os.path.join(self.folder, 'build.ninja'), errors='replace').read()

    @functools.cached_property
    def commands(self):
        """The build's own commands that make files (not CMake's)."""
        made_in = {}
        for target in self.targets.values():
            for source in target.get('sources', []):
                if source['path'].endswith('.rule'):
                    made_in.setdefault(os.path.basename(source['path'])[:-5], set()).add(target['paths']['build'])
        found = []
        for outs, ins, command in re.findall(r'^build ([^\n]*?): CUSTOM_COMMAND([^\n|]*)[^\n]*\n\s+COMMAND = (.*)$',
                                             self.ninja, re.M):
            path = lambda p: real(os.path.join(self.folder, p.replace('${cmake_ninja_workdir}', '')))
            outputs = [path(o) for o in outs.replace(' | ', ' ').split()]
            folders = sorted(made_in.get(os.path.basename(outputs[0]), ())) or ['.']
            if not all(o.endswith('.util') for o in outputs):
                found.append(Command(outputs, {path(i) for i in ins.split()}, shlex.split(command),
                                     os.path.normpath(os.path.join(folders[0], 'CMakeLists.txt')), folders))
        return found

    def full_commands(self, tus):
        """The commands the build runs for these compiles, its launcher and
        compiler as they are (compile_commands.json names neither)."""
        objects = {os.path.relpath(tu.output, self.folder): tu.file for tu in tus}
        said = run(['ninja', '-C', self.folder, '-t', 'commands', '-s'] + list(objects)).stdout.splitlines()
        return {objects[made.group(1)]: line for line in said for made in [re.search(r' -o (\S+)', line)]
                if made and made.group(1) in objects}

    # ------------------------------------------------ where a path stands --
    def rel(self, path):
        """The repository path of a real path in the tree (not in a build), or None."""
        return os.path.relpath(path, self.root) if under(path, self.root) and self.build_rel(path) is None else None

    def build_rel(self, path):
        return next((os.path.relpath(path, b) for b in self.folders if under(path, b)), None)

    def ours(self, path):
        return under(path, self.root) or self.build_rel(path) is not None

    def show(self, path):
        rel, made = self.rel(path), self.build_rel(path)
        return rel if rel is not None else '<build>/' + made if made is not None else path

    def stand(self, path):
        """Where a file stands: its unit's name, "target:NAME" for a file a
        target's build made for it, or None (any other file the build made
        stands on no unit, wherever it lies)."""
        made = re.search(r'(^|/)CMakeFiles/([^/]+)\.dir/', self.build_rel(path) or '')
        unit = self.map.place(self.rel(path)) if self.rel(path) is not None else None
        return 'target:' + made.group(2) if made else unit.name if unit else None

    def unit_of(self, tu):
        """A translation unit's unit: its file's, or its target's top unit for
        a file the build made."""
        return self.map.place(tu.rel) if tu.rel is not None else self.top(tu.target)

    @functools.lru_cache(maxsize=None)
    def uses(self, target):
        return set().union(*(self.map.uses(self.map.units[n]) for n in self.targets[target]['units']))

    def top(self, target):
        """The unit of a target that stands on all its others, or None."""
        units = self.targets[target]['units'] if target in self.targets else set()
        return next((self.map.units[n] for n in units if units <= self.map.uses(self.map.units[n])), None)

    def describe(self, target):
        top = self.top(target)
        return str(top) if top else ', '.join(sorted(str(self.map.units[n]) for n in self.targets[target]['units']))


def configure(root, scratch, seed):
    """Configures the tree at root in scratch, with a query for CMake's file
    API and the link probes, from seed's cache: the compilers and packages
    are found once, by the build itself. Returns CMake's output."""
    os.makedirs(os.path.join(scratch, '.cmake', 'api', 'v1', 'query'), exist_ok=True)
    open(os.path.join(scratch, '.cmake', 'api', 'v1', 'query', 'codemodel-v2'), 'w').close()
    text = open(os.path.join(seed, 'CMakeCache.txt'), encoding='utf-8', errors='replace').read()
    home, cmake = (re.search(r'^%s:INTERNAL=(.*)$' % k, text, re.M).group(1) for k in ('CMAKE_HOME_DIRECTORY', 'CMAKE_COMMAND'))
    text = text.replace(real(seed), scratch).replace(os.path.abspath(seed), scratch)
    open(os.path.join(scratch, 'CMakeCache.txt'), 'w', encoding='utf-8').write(text.replace(home, root))
    for name in os.listdir(os.path.join(seed, 'CMakeFiles')):
        if re.match(r'^\d+\.\d+', name):
            shutil.copytree(os.path.join(seed, 'CMakeFiles', name), os.path.join(scratch, 'CMakeFiles', name), dirs_exist_ok=True)
    result = run([cmake, '-S', root, '-B', scratch, '-DZU_LAYER_PROBES=ON'])
    if result.returncode != 0:
        raise Failure('configuring the tree failed:\n' + result.stdout[-20000:])
    return result.stdout
