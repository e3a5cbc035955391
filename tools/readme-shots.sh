#!/usr/bin/env bash
# Rewrites the README's screenshots (docs/title.png, docs/question.png) with
# the headless front end: the title screen, and the first question after the
# details of a sample person.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/frontends/ossendra}
"$binary" --headless \
  --keys-text='<shot:docs/title.png> x ghdrlfehd<Enter> ska<Enter> AB<Enter> <Space> <Space> <shot:docs/question.png> <Alt-X>' \
  >/dev/null || [ $? -eq 1 ]
