#!/usr/bin/env bash
# Runs a command under a fresh virtual display. Two `xvfb-run -a` starting at
# the same moment can pick the same display number, and the loser's server
# fails to start; only that failure is retried, never a failing test.
set -u
for attempt in 1 2 3 4 5; do
  err=$(mktemp)
  xvfb-run -a -s "-screen 0 1920x1080x24" "$@" 2> >(tee "$err" >&2)
  status=$?
  wait
  if [ "$status" -ne 0 ] && grep -q "Xvfb failed to start" "$err"; then
    rm -f "$err"
    sleep 0.$((RANDOM % 9 + 1))
    continue
  fi
  rm -f "$err"
  exit "$status"
done
exit 1
