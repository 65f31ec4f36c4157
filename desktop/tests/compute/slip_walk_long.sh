#!/usr/bin/env bash
# The long run of the walks: every page of the slip walk (two and three
# inputs slipped at once, points within three decades, edges within six;
# about 25,000 pages, a minute on one core) and of the property walk, each
# judged as CI judges its seeded sample. Prints their counts; the refusals
# of a site that can be must be none. Run from the checkout after a build:
#   bash desktop/tests/compute/slip_walk_long.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build}
tests=$build/desktop/desktop-tests
[ -x "$tests" ] || { echo "slip_walk_long.sh: no $tests; build first" >&2; exit 2; }
ZU_SLIP_WALK_ALL=1 ZU_PROPERTY_WALK_ALL=1 "$tests" --gtest_filter='SlipWalk.*:PropertyWalk.NoPage*' --gtest_brief=1
