#!/usr/bin/env bash
# Records the README's animation, docs/first-question.gif, with the
# headless front end of a build (tests/scripts/readme-recording.keys types
# the keys), and prints its size and frame count.
#
#   tools/readme-recording.sh [PRESET]    (default: release)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --build --preset "$preset" --target ossendra
status=0
"build/$preset/frontends/ossendra" --headless --keys=tests/scripts/readme-recording.keys \
  --record=docs/first-question.gif 2>/dev/null || status=$?
# The script ends while the first question waits for its answer.
if [ "$status" -ne 3 ]; then
  echo "ossendra: the recording's key script ended with status $status, not 3" >&2
  exit 1
fi
frames=$(identify docs/first-question.gif | wc -l)
echo "docs/first-question.gif: $(stat -c %s docs/first-question.gif) bytes, $frames frames"
