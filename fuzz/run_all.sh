#!/usr/bin/env bash
# Runs every *_fuzzer in DIR for SECONDS each, several at once (TEV_FUZZ_JOBS, by
# default half the processors); a finding fails the run.
#   fuzz/run_all.sh DIR [SECONDS] [FINDINGS]
# Seeds come from fuzz/<component>/corpus/<fuzzer name>/ when present (TEV_FUZZ_CORPORA
# names another folder of such corpora). The input of every failing target is kept
# under FINDINGS/<fuzzer name>/ (by default build/fuzz/findings/), and the
# command that replays it is printed.
set -euo pipefail
dir=$1 seconds=${2:-10}
top=$(cd "$(dirname "$0")/.." && pwd)
findings=${3:-$top/build/fuzz/findings}
corpora=${TEV_FUZZ_CORPORA:-$top/fuzz}
jobs=${TEV_FUZZ_JOBS:-$(( ($(nproc) + 1) / 2 ))}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
shopt -s nullglob

fuzzers=("$dir"/*_fuzzer)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "run_all: no *_fuzzer in $dir; build them first (scripts/build fuzz tev_fuzzers)" >&2
  exit 1
fi

run_one() {
  local fuzzer=$1 name work kept
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  kept=$findings/$name
  rm -rf "$kept"
  mkdir -p "$work/corpus" "$kept"
  local seeds=()
  for d in "$corpora"/*/corpus/"$name"; do seeds+=("$d"); done
  # New inputs go to the work folder's corpus; the seeds stay as they are.
  if "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$kept/" "$work/corpus" "${seeds[@]}" > "$kept/log" 2>&1; then
    echo "== $name (${seconds}s): ok" > "$results/$name"
    rm -rf "$kept"
  else
    {
      echo "== $name (${seconds}s): failed"
      tail -40 "$kept/log"
      local artifacts=("$kept"/crash-* "$kept"/leak-* "$kept"/timeout-* "$kept"/oom-* "$kept"/slow-unit-*)
      if [ ${#artifacts[@]} -eq 0 ]; then
        echo "-- no input was kept (the target failed outside an input); its log: $kept/log"
      fi
      for a in "${artifacts[@]}"; do
        echo "-- replay: $fuzzer -runs=1 $a"
      done
    } > "$results/$name.failed"
  fi
  rm -rf "$work"
}

running=0
for fuzzer in "${fuzzers[@]}"; do
  run_one "$fuzzer" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0 failed=0
for f in "$results"/*; do
  cat "$f"
  case "$f" in *.failed) status=1; failed=$((failed + 1)) ;; esac
done
if [ "$failed" -eq 0 ]; then
  echo "run_all: ${#fuzzers[@]} targets, none failed"
else
  echo "run_all: ${#fuzzers[@]} targets, $failed failed; their inputs are kept in $findings"
fi
exit $status
