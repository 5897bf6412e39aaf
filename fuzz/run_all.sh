#!/usr/bin/env bash
# Runs every *_fuzzer in DIR for SECONDS each, several at once (TEV_FUZZ_JOBS, by
# default half the processors); a finding fails the run.
# Seeds come from fuzz/<component>/corpus/<fuzzer name>/ when present.
set -euo pipefail
dir=$1 seconds=${2:-10}
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TEV_FUZZ_JOBS:-$(( ($(nproc) + 1) / 2 ))}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
shopt -s nullglob

run_one() {
  local fuzzer=$1 name work
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  local seeds=()
  for d in "$top"/fuzz/*/corpus/"$name"; do seeds+=("$d"); done
  if "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$work/" "$work" "${seeds[@]}" > "$work/log" 2>&1; then
    echo "== $name (${seconds}s): ok" > "$results/$name"
  else
    { echo "== $name (${seconds}s): failed"; tail -40 "$work/log"; } > "$results/$name.failed"
  fi
  rm -rf "$work"
}

running=0
for fuzzer in "$dir"/*_fuzzer; do
  run_one "$fuzzer" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
for f in "$results"/*; do
  cat "$f"
  case "$f" in *.failed) status=1 ;; esac
done
exit $status
