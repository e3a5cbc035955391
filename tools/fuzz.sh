#!/usr/bin/env bash
# Runs one libFuzzer target for a while: tools/fuzz.sh TARGET MINUTES
# (MINUTES may be a fraction: 0.5 is thirty seconds). TARGET is the name
# after fuzz_ of a target in fuzz/ (editors, keyscript, text, ...).
#
# Builds the `fuzz` preset first (clang, ASan+UBSan). The corpus grows in
# build/fuzz/corpus-TARGET, from the committed seeds fuzz/corpus/TARGET/
# and every input that once failed, fuzz/regressions/TARGET/, with the
# tokens of fuzz/TARGET.dict when there is one; a new failing
# input is written to build/fuzz/ (crash-*, timeout-*, oom-*). Ends with
# libFuzzer's figures (executions, exec/s); status non-zero on a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "ossendra: usage: tools/fuzz.sh TARGET MINUTES" >&2
  exit 2
fi
target=$1
seconds=$(awk -v m="$2" 'BEGIN { s = int(m * 60); if (m !~ /^[0-9]*\.?[0-9]+$/ || s < 1) exit 1; print s }') || {
  echo "ossendra: MINUTES must be a positive number, not '$2'" >&2
  exit 2
}
if [ ! -f "fuzz/fuzz_$target.cpp" ]; then
  echo "ossendra: no fuzz target '$target' (fuzz/fuzz_$target.cpp)" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target"

# Longest input each target reads; libFuzzer's own default (4096) makes
# mostly bytes that are never looked at.
case "$target" in
  editors) max_len=800 ;;   # header, default text, 128 keys of three bytes
  display) max_len=1200 ;;  # 24 calls, the longest with a text of 64 bytes
  gif) max_len=516 ;;       # header, 64 steps of eight bytes
  *) max_len=4096 ;;
esac

corpus="build/fuzz/corpus-$target"
mkdir -p "$corpus"
dirs=("$corpus")
for d in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
  [ -d "$d" ] && dirs+=("$d")
done
# The display and editors targets allocate and free blocks all the time
# (saved regions, bitmaps, the picker's save): short allocation stacks and a
# small quarantine keep the sanitizer's bookkeeping of them from costing a
# third of the display target's speed and from growing the editors' memory
# to half a gigabyte.
if [ "$target" = display ] || [ "$target" = editors ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=2:quarantine_size_mb=16}"
fi
# A target's dictionary of tokens, when it has one (fuzz/TARGET.dict).
dict=()
[ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
# A feature seen 16 times counts as abundant for the entropic schedule: its
# bookkeeping of rare features otherwise takes about 40 % of an editors run.
# One process owns the corpus: no rereading it for other workers' inputs
# (-reload=0).
exec "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
  -entropic_feature_frequency_threshold=16 -reload=0 -print_final_stats=1 -artifact_prefix=build/fuzz/ "${dict[@]}" "${dirs[@]}"
