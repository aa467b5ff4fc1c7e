#!/usr/bin/env bash
# contest grade killed (kill -9) at a random moment, again and again, each
# time followed by a plain contest grade: the results must always equal
# those of a clean grade (the measured times aside).
# Usage: bench/kill_grade.sh <bin dir> [rounds, default 20]
set -euo pipefail
bin=$(cd "${1:?usage: kill_grade.sh <bin dir> [rounds]}" && pwd)
rounds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/../examples/build_contest.sh" "$work/clean" >/dev/null
cp -r "$work/clean" "$work/killed"
"$bin/contest" grade "$work/clean" >/dev/null
# The results without what is measured anew on every run (times, memory).
strip() {
  sed -E 's/"(cpu_ms|wall_ms|peak_memory_kib|time)": -?[0-9]+/"\1": X/g' "$1/results/results.json"
  cat "$1/results/ranking.csv"
}
strip "$work/clean" > "$work/clean.txt"
for ((i = 1; i <= rounds; i++)); do
  "$bin/contest" grade --all "$work/killed" >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.2f", rand() * 4 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  "$bin/contest" grade "$work/killed" >/dev/null 2>&1 || true
  strip "$work/killed" > "$work/killed.txt"
  if ! diff -q "$work/clean.txt" "$work/killed.txt" >/dev/null; then
    echo "round $i: the results differ from a clean grade:"
    diff "$work/clean.txt" "$work/killed.txt" | head -20
    exit 1
  fi
  echo "round $i: equal"
done
echo "$rounds rounds: every grade after a kill -9 equals a clean grade"
