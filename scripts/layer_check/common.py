"""What every part of the layer check shares: the names of C++ files,
the kinds of helper units, running a command, real paths."""

import functools
import os
import re
import subprocess
import sys
import time


CPP_NAME = re.compile(r'\.(c|cc|cp|cpp|cxx|c\+\+|C|h|hh|hpp|hxx|h\+\+|H|inl|inc|ipp|tpp|tcc|def|ixx|frag)$')
TEST_KINDS = ('tests', 'fixtures')
HELPER_KINDS = ('tests', 'fixtures', 'tools')
LOOKUP_FUNCTIONS = ('dlopen', 'dlsym', 'dlvsym', 'dlmopen')
PROBE = 'zu-link-probe--'


class Failure(Exception):
    """The check could not judge (no build, no compiler): exit status 2."""


def phase(name, started=[None]):
    """With CHECK_LAYERS_TIMES set, says how long each step took."""
    now = time.monotonic()
    if os.environ.get('CHECK_LAYERS_TIMES') and started[0] is not None:
        print('check-layers: %-28s %6.2f s' % (name, now - started[0]), file=sys.stderr)
    started[0] = now


def repository():
    """This repository: the folder above scripts/."""
    return real(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))


def jobs():
    return max(1, min(3, len(os.sched_getaffinity(0))))


def run(cmd, **kwargs):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)


@functools.lru_cache(maxsize=None)
def real(path):
    return os.path.realpath(path)


def under(path, folder):
    return path == folder or path.startswith(folder.rstrip('/') + '/')
