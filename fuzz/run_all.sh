#!/usr/bin/env bash
# Runs every *_fuzzer in DIR for SECONDS each; a finding fails the run.
# Seeds come from fuzz/<component>/corpus/<fuzzer name>/ when present.
set -euo pipefail
dir=$1 seconds=${2:-10}
top=$(cd "$(dirname "$0")/.." && pwd)
status=0
shopt -s nullglob
for fuzzer in "$dir"/*_fuzzer; do
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  seeds=()
  for d in "$top"/fuzz/*/corpus/"$name"; do seeds+=("$d"); done
  echo "== $name (${seconds}s)"
  if ! "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$work/" "$work" "${seeds[@]}" > "$work/log" 2>&1; then
    echo "$name failed:"; tail -40 "$work/log"; status=1
  fi
  rm -rf "$work"
done
exit $status
