#!/usr/bin/env bash
# Measures the window front end's CPU use while the program waits for a key:
# utime + stime from /proc/PID/stat over a few seconds, under Xvfb with SDL's
# dummy audio driver. Keys typed first (xdotool names) bring the program to
# the wait to measure, e.g. a line editor with its blinking cursor.
#
#   tools/measure-idle-cpu.sh [BINARY] [SECONDS] [XDOTOOL-KEY ...]
set -euo pipefail
binary=${1:-build/release/frontends/ossendra}
seconds=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
if [ -z "${OSSENDRA_UNDER_XVFB:-}" ]; then
  OSSENDRA_UNDER_XVFB=1 exec xvfb-run -a -s '-screen 0 1600x1200x24' "$0" "$binary" "$seconds" "$@"
fi
SDL_AUDIODRIVER=dummy "$binary" >/dev/null 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
xdotool windowfocus --sync "$wid"
for k in "$@"; do xdotool key "$k"; sleep 0.2; done
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t1=$(ticks)
sleep "$seconds"
t2=$(ticks)
hz=$(getconf CLK_TCK)
awk -v d=$((t2 - t1)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f %% of one core over %d s\n", 100 * d / hz / s, s }'
kill -TERM "$pid"
wait "$pid" || true
