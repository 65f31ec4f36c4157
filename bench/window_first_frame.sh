#!/usr/bin/env bash
# Measures the window under a virtual display: the time from the program's
# start to its first frame on screen (the home view's page colour at the
# centre of the content), and its resident memory once a capability with
# figures has been opened and computed.
#
#   bench/window_first_frame.sh [build folder] [runs]
#
# Run it under xvfb-run with a 1920x1080 screen:
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/window_first_frame.sh build 5
# Needs ffmpeg (a one-pixel x11grab) and xdotool.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
program="$build/desktop/zumira-civil-engineering"
capability=${ZU_BENCH_CAPABILITY:-civil_engineering/manning_velocity}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data"

now_ms() { date +%s%3N; }

# The colour of one screen pixel as six hex digits.
pixel() {
  ffmpeg -loglevel quiet -f x11grab -video_size 1x1 -i "$DISPLAY+$1,$2" -frames:v 1 -f rawvideo -pix_fmt rgb24 - |
    od -An -tx1 | tr -d ' \n'
}

# The 1000x700 window is centred on the 1920x1080 screen; (600, 250) of the
# window lies in the content panel below the overview's heading.
x=$(( (1920 - 1000) / 2 + 600 ))
y=$(( (1080 - 700) / 2 + 250 ))
for ((i = 1; i <= runs; i++)); do
  start=$(now_ms)
  "$program" --size 1000x700 --theme dark &
  pid=$!
  for ((n = 0; n < 600; n++)); do
    [ "$(pixel $x $y)" = "0b0b10" ] && break
  done
  echo "first frame: $(( $(now_ms) - start )) ms"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

# Resident memory with a capability page and its figures.
"$program" --size 1320x860 --open "$capability" &
pid=$!
peak=0
for ((n = 0; n < 100; n++)); do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  [ "$rss" -gt "$peak" ] && peak=$rss
  sleep 0.1
done
echo "resident memory after opening $capability: $(( rss / 1024 )) MB (peak $(( peak / 1024 )) MB)"
kill "$pid"
wait "$pid" 2>/dev/null || true
