#!/usr/bin/env bash
# Rewrites every golden image (tests/golden/*.png) and the README's
# screenshots (docs/title.png, docs/question.png) and recording
# (docs/first-question.gif) from the current build,
# then shows what changed: for each rewritten image the number of pixels
# that differ from the committed one, and a picture of the difference in
# build/golden-changes/. Run it only on purpose, then look at each changed
# image before committing it.
#
#   tools/regenerate-goldens.sh [PRESET]    (default: release)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --build --preset "$preset"
# Every test whose name says Golden writes its picture instead of comparing
# it (the harness's own test keeps comparing whatever the environment says).
OSSENDRA_REGENERATE_GOLDENS=1 ctest --preset "$preset" -R 'Golden' --output-on-failure

changes=build/golden-changes
rm -rf "$changes"
mkdir -p "$changes"
changed=0
while IFS= read -r line; do
  state=${line:0:2} file=${line:3}
  case "$file" in
    *.png) ;;
    *.gif) changed=$((changed + 1)); echo "changed  $file ($(stat -c %s "$file") bytes)"; continue ;;
    *) continue ;;
  esac
  changed=$((changed + 1))
  if [ "$state" = "??" ]; then
    echo "new      $file"
    continue
  fi
  old="$changes/$(basename "$file" .png).before.png"
  git show "HEAD:$file" >"$old"
  if command -v compare >/dev/null; then
    # ImageMagick prints the differing pixel count on standard error and
    # exits 1 when the images differ.
    count=$(compare -metric AE "$old" "$file" "$changes/$(basename "$file" .png).diff.png" 2>&1 || true)
    echo "changed  $file: $count pixels differ (see $changes/)"
  else
    echo "changed  $file"
  fi
done < <(git status --porcelain --untracked-files=all -- tests/golden docs/title.png docs/question.png docs/first-question.gif)
if [ "$changed" -eq 0 ]; then
  echo "no golden image changed"
fi
