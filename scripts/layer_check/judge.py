"""The rules applied to a configured tree: the includes and the links."""

import os

from .common import HELPER_KINDS, real
from .includes import IncludeRules
from .links import LinkRules
from .sources import Homes, Places, tree_files


class Check(IncludeRules, LinkRules):
    """The rules, applied to a configured tree. Every refusal is a line
    "path[:line]: reason", path first."""

    def __init__(self, root, layer_map, build, objects=None, judged=None):
        self.root, self.map, self.build = root, layer_map, build
        # The build whose objects and header lists are read (BUILD, or the
        # scratch folder when the check built the libraries there).
        self.objects = objects or build.folder
        self.homes = Homes(layer_map, root, build)
        folders = [build.folder] + ([self.objects] if self.objects != build.folder else [])
        self.places = Places(layer_map, root, folders, self.homes)
        self.problems = set()
        self.judged = judged
        self.files, self.links = tree_files(root)
        self.prefixes = tuple(p.rstrip('/') + '/' for p in [root] + folders)
        self.tus = [tu for tu in build.tus]
        for tu in self.tus:
            tu['real'] = real(tu['file'])
            tu['rel'] = self.places.rel(tu['real'])
            tu['object'] = os.path.join(self.objects, os.path.relpath(tu['output'], build.folder))
        self.tu_of = {tu['real']: tu for tu in self.tus}
        self.fallbacks = []
        for tu in self.tus:
            for _, folder in tu['folders']:
                if self.places.ours(real(folder)) and folder not in self.fallbacks:
                    self.fallbacks.append(folder)

    def refuse(self, text):
        self.problems.add(text)

    def show(self, path):
        return self.places.show(path)

    def in_judged(self, rel):
        return self.judged is None or rel in self.judged

    # Where a translation unit stands: its own unit, or, for a test, a tool
    # or a generated file, its target (one test program for a family shares
    # its include folders).
    def context(self, tu):
        unit = self.map.place(tu['rel']) if tu['rel'] is not None else None
        own = self.homes.of(tu['target'])
        if unit is None or unit.kind in HELPER_KINDS:
            return None, own, self.homes.uses(tu['target'])
        return unit, own, self.homes.uses(tu['target'])

    def who(self, tu):
        unit, _, _ = self.context(tu)
        return unit.describe() if unit else 'the program %s (%s)' % (tu['target'], self.homes.describe(tu['target']))
