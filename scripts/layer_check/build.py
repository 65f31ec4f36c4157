"""A configured tree: its compile commands and CMake's file API reply, and
the configuring itself."""

import json
import os
import re
import shlex
import shutil

from .common import PROBE, Failure, real, run


class Build:
    """A configured tree: its translation units and CMake's file API reply."""

    def __init__(self, root, folder):
        self.root, self.folder = root, folder
        self.tus, self.targets = [], {}
        self.read_compile_commands()
        self.read_file_api()

    def read_compile_commands(self):
        path = os.path.join(self.folder, 'compile_commands.json')
        if not os.path.exists(path):
            raise Failure('no compile_commands.json in %s' % self.folder)
        for entry in json.load(open(path)):
            tu = parse_command(entry)
            if tu is not None and not tu['target'].startswith(PROBE):
                self.tus.append(tu)

    def read_file_api(self):
        reply = os.path.join(self.folder, '.cmake', 'api', 'v1', 'reply')
        indexes = sorted(f for f in os.listdir(reply) if f.startswith('index-')) if os.path.isdir(reply) else []
        if not indexes:
            raise Failure('no file API reply in %s' % self.folder)
        index = json.load(open(os.path.join(reply, indexes[-1])))
        codemodel = json.load(open(os.path.join(reply, index['reply']['codemodel-v2']['jsonFile'])))
        for entry in codemodel['configurations'][0]['targets']:
            target = json.load(open(os.path.join(reply, entry['jsonFile'])))
            self.targets[target['id']] = target
        self.by_name = {t['name']: t for t in self.targets.values()}


def parse_command(entry):
    """A compile command's file, object, target and the flags that decide what
    it opens: include folders (kind, path), definitions, forced includes."""
    if 'arguments' in entry:
        words = entry['arguments']
    elif '"' in entry['command'] or "'" in entry['command'] or '\\' in entry['command']:
        words = shlex.split(entry['command'])
    else:
        words = entry['command'].split()
    directory = entry['directory']

    def absolute(p):
        return os.path.normpath(os.path.join(directory, p))

    tu = {'file': absolute(entry['file']), 'folders': [], 'defines': [], 'forced': [], 'flags': [],
          'output': None, 'std': '-std=gnu++20', 'command': words, 'directory': directory}
    i = 1
    while i < len(words):
        word = words[i]
        for flag in ('-I', '-isystem', '-iquote', '-idirafter', '-include', '-imacros', '-D', '-U', '-o'):
            if word == flag or (word.startswith(flag) and flag in ('-I', '-D', '-U')):
                value = word[len(flag):] if word != flag else words[i + 1]
                i += 0 if word != flag else 1
                if flag == '-o':
                    tu['output'] = absolute(value)
                elif flag in ('-D', '-U'):
                    tu['defines' if flag == '-D' else 'flags'].append(value if flag == '-D' else '-U' + value)
                elif flag in ('-include', '-imacros'):
                    tu['forced'].append((flag, absolute(value)))
                else:
                    tu['folders'].append((flag, absolute(value)))
                break
        else:
            if word.startswith('-std='):
                tu['std'] = word
        i += 1
    if tu['output'] is None:
        return None
    match = re.search(r'/CMakeFiles/([^/]+)\.dir/', tu['output'])
    tu['target'] = match.group(1) if match else ''
    return tu


def preprocessor_flags(tu):
    flags = [tu['std']]
    for kind, folder in tu['folders']:
        flags += [kind, folder]
    flags += ['-D' + d for d in tu['defines']] + tu['flags']
    for kind, path in tu['forced']:
        flags += [kind, path]
    return flags


def compiler():
    for name in (os.environ.get('CHECK_LAYERS_CXX'), 'g++', 'clang++', 'c++'):
        if name and shutil.which(name):
            return name
    raise Failure('no C++ compiler to read the includes with')


def cmake_program(build):
    if build:
        cache = os.path.join(build, 'CMakeCache.txt')
        if os.path.exists(cache):
            for line in open(cache, encoding='utf-8', errors='replace'):
                if line.startswith('CMAKE_COMMAND:'):
                    return line.split('=', 1)[1].strip()
    return shutil.which('cmake') or 'cmake'


def configure(root, scratch, seed=None):
    """Configures the tree at root in scratch, with a query for CMake's file
    API and the link probes. From seed's cache when given: the compilers and
    packages are found once, by the build itself."""
    os.makedirs(os.path.join(scratch, '.cmake', 'api', 'v1', 'query'), exist_ok=True)
    open(os.path.join(scratch, '.cmake', 'api', 'v1', 'query', 'codemodel-v2'), 'w').close()
    args = [cmake_program(seed), '-S', root, '-B', scratch, '-DZU_LAYER_PROBES=ON']
    cache = os.path.join(seed, 'CMakeCache.txt') if seed else None
    if cache and os.path.exists(cache):
        text = open(cache, encoding='utf-8', errors='replace').read()
        home = re.search(r'^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$', text, re.M)
        old_root = home.group(1) if home else root
        text = text.replace(real(seed), scratch).replace(os.path.abspath(seed), scratch)
        text = text.replace(old_root, root)
        open(os.path.join(scratch, 'CMakeCache.txt'), 'w', encoding='utf-8').write(text)
        files = os.path.join(seed, 'CMakeFiles')
        for name in os.listdir(files):
            if re.match(r'^\d+\.\d+', name) and os.path.isdir(os.path.join(files, name)):
                shutil.copytree(os.path.join(files, name), os.path.join(scratch, 'CMakeFiles', name), dirs_exist_ok=True)
    else:
        if shutil.which('ninja'):
            args += ['-G', 'Ninja']
    result = run(args)
    if result.returncode != 0:
        raise Failure('configuring the tree failed:\n' + result.stdout[-20000:])
