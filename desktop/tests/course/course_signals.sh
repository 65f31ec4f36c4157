#!/usr/bin/env bash
# A course signalled at every step of its temporaries (each call that makes,
# renames or removes one), not the sample CI takes: run this before changing
# how the program makes, records or removes what it writes. Prints the count.
#   desktop/tests/course/course_signals.sh [build/desktop/desktop-tests]
set -euo pipefail
tests=${1:-build/desktop/desktop-tests}
export ZU_SIGNAL_STRIDE=1
exec "$tests" --gtest_filter='CourseSignals.*'
