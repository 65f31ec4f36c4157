#!/usr/bin/env bash
# The property run of courses whose lessons write by relative, nested,
# climbing and absolute names, each run whole or ended at a lesson's start
# or end (SIGTERM, or SIGKILL with its lesson), then run again: every file a
# lesson reported is there, nothing outside the output folder changed, no
# temporary, hold or journal is left, and the summary is true. CI runs one
# seeded course; run this (under a display of its own) before changing where
# a course or a lesson's run writes. Prints the counts.
#   desktop/tests/window/course_property.sh [runs] [seed] [build/desktop/desktop-window-tests]
set -euo pipefail
runs=${1:-30}
seed=${2:-165}
tests=${3:-build/desktop/desktop-window-tests}
here=$(cd "$(dirname "$0")" && pwd)
export ZU_PROPERTY_RUNS=$runs ZU_PROPERTY_SEED=$seed
export SDL_VIDEODRIVER=x11 ZUMIRA_FIGURE_CLOCK=off ZUMIRA_FRAME_PACING=off ZUMIRA_FRAME_LIMIT=900
exec "$here/xvfb_retry.sh" "$tests" --gtest_filter='ProgramCourseProperty.*'
