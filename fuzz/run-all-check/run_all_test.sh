#!/usr/bin/env bash
# run_all_test.sh RUN_ALL PLANTED_TARGET
# Runs fuzz/run_all.sh over two copies of a target that crashes on one planted
# input: the copy seeded with that input must fail the run and leave the input
# in the findings folder with a replay command that crashes again; the copy
# without it passes and leaves nothing.
set -uo pipefail
run_all=$1 target=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; echo "--- run_all output:"; cat "$tmp/out" 2>/dev/null; exit 1; }

mkdir -p "$tmp/bin" "$tmp/corpora/planted/corpus/planted_crash_fuzzer" "$tmp/corpora/planted/corpus/quiet_fuzzer"
cp "$target" "$tmp/bin/planted_crash_fuzzer"
cp "$target" "$tmp/bin/quiet_fuzzer"
planted="planted input: crash here"
printf '%s' "$planted" > "$tmp/corpora/planted/corpus/planted_crash_fuzzer/seed"
printf 'harmless' > "$tmp/corpora/planted/corpus/quiet_fuzzer/seed"

TEV_FUZZ_CORPORA="$tmp/corpora" TEV_FUZZ_JOBS=2 "$run_all" "$tmp/bin" 2 "$tmp/findings" > "$tmp/out" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "run_all passed with a crashing target"
grep -qx "== planted_crash_fuzzer (2s): failed" "$tmp/out" || fail "the crashing target is not reported as failed"
grep -qx "== quiet_fuzzer (2s): ok" "$tmp/out" || fail "the quiet target is not reported as ok"
grep -q "1 failed" "$tmp/out" || fail "the closing line does not count one failure"
[ ! -e "$tmp/findings/quiet_fuzzer" ] || fail "the quiet target left findings"

shopt -s nullglob
artifacts=("$tmp/findings/planted_crash_fuzzer"/crash-*)
[ ${#artifacts[@]} -eq 1 ] || fail "expected one kept crash input, found ${#artifacts[@]}"
[ "$(cat "${artifacts[0]}")" = "$planted" ] || fail "the kept input is not the planted one"
[ "$(ls "$tmp/corpora/planted/corpus/planted_crash_fuzzer")" = "seed" ] || fail "the seed folder was written to"

replay=$(sed -n 's/^-- replay: //p' "$tmp/out")
[ "$replay" = "$tmp/bin/planted_crash_fuzzer -runs=1 ${artifacts[0]}" ] || fail "unexpected replay command: $replay"
if $replay > "$tmp/replay" 2>&1; then fail "the replay command does not fail"; fi
grep -q "planted crash: the planted input was read" "$tmp/replay" || fail "the replay does not reach the planted crash"
echo "run_all keeps the planted finding and its replay crashes again"
