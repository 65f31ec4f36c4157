#!/usr/bin/env bash
# The kill sweeps of a set's commit whole: a kill at every step (with and
# without a file system that exchanges two names), then every edit,
# deletion and link a user may make at each file of the new set, then the
# next run. CI runs a seeded sample of one member and act a step; run this
# before changing the commit or its recovery. Prints the counts.
#   desktop/tests/process/whole_sweep.sh [build/desktop/desktop-tests]
set -euo pipefail
tests=${1:-build/desktop/desktop-tests}
ZU_WHOLE_SWEEP=1 exec "$tests" --gtest_filter='ReplacementSetKilled.*'
