#!/usr/bin/env bash
# The generator: a run stopped and resumed holds the same games as one run
# straight through, a run started again with other settings is refused,
# and the converter's text form packs back into the same bytes.
# Usage: datagen_resume.sh VORN_DATAGEN VORN_DATA
datagen=$1 data=$2
source "$(dirname "$0")/lib/common.sh"
settings=(--workers 2 --nodes 300 --report 1000)

"$datagen" "$work/straight" "${settings[@]}" --positions 1200 >/dev/null || fail "straight run"
"$datagen" "$work/resumed" "${settings[@]}" --positions 400 >/dev/null || fail "first part"
"$datagen" "$work/resumed" "${settings[@]}" --positions 1200 >/dev/null || fail "resumed part"
for w in 0 1; do
  cmp -s "$work/straight/worker-$w.bin" "$work/resumed/worker-$w.bin" ||
    fail "worker $w: the resumed run differs from the straight one"
  cmp -s "$work/straight/worker-$w.state" "$work/resumed/worker-$w.state" ||
    fail "worker $w: the states differ"
done
positions=$(cat "$work"/straight/worker-*.state | awk '{p += $2} END {print p}')
[ "$positions" -ge 1200 ] || fail "only $positions positions for a target of 1200"

# Bytes of a game that never ended are dropped on resume.
printf 'partial' >>"$work/resumed/worker-0.bin"
"$datagen" "$work/resumed" "${settings[@]}" --positions 1200 >/dev/null || fail "resume after a torn write"
cmp -s "$work/straight/worker-0.bin" "$work/resumed/worker-0.bin" || fail "the torn write was kept"

if "$datagen" "$work/resumed" --workers 2 --nodes 301 --positions 1200 >/dev/null 2>"$work/err"; then
  fail "a resume with another node budget was accepted"
fi
grep -q "other settings" "$work/err" || fail "the refusal does not say why: $(cat "$work/err")"

"$data" text "$work/straight/worker-1.bin" >"$work/positions.txt" || fail "text"
"$data" pack "$work/positions.txt" "$work/packed.bin" || fail "pack"
cmp -s "$work/straight/worker-1.bin" "$work/packed.bin" || fail "text and back changed the records"
"$data" stats "$work/straight/worker-1.bin" | grep -q "^positions " || fail "stats"
exit $((failures > 0))
