#!/usr/bin/env bash
# Draws the README's picture of the window (docs/window.png): the program
# on a 1366 x 768 desktop (the commonest laptop screen) under a small
# window manager (openbox), so that the title bar with the input mode is
# in the picture, at the name field after "ghdrlfehd" (홍길동 on the 2-set
# layout). Needs xvfb-run, openbox, a Korean font for the title (Nanum),
# xdotool and ImageMagick (tools/install-deps.sh installs them).
#
#   tools/window-shot.sh [OSSENDRA] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/release/frontends/ossendra}")
out=$(realpath -m "${2:-docs/window.png}")
if [ "${OSSENDRA_WINDOW_SHOT_INSIDE:-}" != 1 ]; then
  exec env OSSENDRA_WINDOW_SHOT_INSIDE=1 xvfb-run -a -s '-screen 0 1366x768x24' "$0" "$binary" "$out"
fi
openbox & wm=$!
sleep 1
work=$(mktemp -d)
# Settings kept from a run of ones own would change the picture.
HOME="$work" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy "$binary" --mute & app=$!
trap 'kill $app $wm 2>/dev/null; rm -rf "$work"' EXIT
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.1
done
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key x
sleep 1.5
for k in g h d r l f e h d; do xdotool key "$k"; sleep 0.05; done
sleep 1.5
# The frame: the window with its decorations.
frame=$(xwininfo -id "$wid" -frame | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
read -r x y w h <<<"$frame"
left=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r l r t b <<<"$left"
import -window root "$work/root.png"
convert "$work/root.png" -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "$out"
echo "wrote $out ($((w + l + r)) x $((h + t + b)))"
