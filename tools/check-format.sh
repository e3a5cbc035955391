#!/bin/sh
# Checks that every C++ file follows .clang-format (the generated font tables
# excepted). With --fix, reformats them instead.
set -e
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' | grep -v '^hangul/text/fonts/')
if [ "$1" = "--fix" ]; then
  echo "$files" | xargs clang-format -i
  exit 0
fi
if ! echo "$files" | xargs clang-format --dry-run --Werror 2>/tmp/ossendra-format.$$; then
  grep -m 20 'error:' /tmp/ossendra-format.$$ >&2 || true
  rm -f /tmp/ossendra-format.$$
  echo "ossendra: the files above do not follow .clang-format; tools/check-format.sh --fix reformats them" >&2
  exit 1
fi
rm -f /tmp/ossendra-format.$$
echo "format: every file follows .clang-format"
