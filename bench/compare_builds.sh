#!/usr/bin/env bash
# Grades the example contest with the programs of two builds and compares
# what they write: check's and grade's output, grade files (but the times),
# run records and unit records (but measured figures and fingerprints), and
# the results that the new contest publishes from the old build's grading.
# Usage: bench/compare_builds.sh <old bin dir> <new bin dir>
set -euo pipefail
old=$(cd "${1:?usage: compare_builds.sh <old bin> <new bin>}" && pwd) new=$(cd "${2:?}" && pwd) work=$(mktemp -d)
"$(dirname "$0")/../examples/build_contest.sh" "$work/src" >/dev/null
for side in old new; do
  bin=${!side}
  cp -r "$work/src" "$work/$side"
  "$bin/contest" check "$work/$side" > "$work/$side.check" 2>&1 || true
  "$bin/contest" grade "$work/$side" > "$work/$side.grade" 2>&1 || true
done
status=0
cmp "$work/old.check" "$work/new.check" || { echo "contest check differs"; status=1; }
diff <(grep -v "^results:" "$work/old.grade" | sort) <(grep -v "^results:" "$work/new.grade" | sort) || { echo "contest grade's output differs"; status=1; }
norm() { sed -E 's/"(cpu_ms|wall_ms|peak_memory_kib|stamp)": ("[0-9a-f]*"|[0-9]+|null)/"\1": X/' "$1"; }
n=0
for f in "$work/old/contestants"/*/*; do
  rel=${f#"$work/old/"}; g="$work/new/$rel"; n=$((n+1))
  case "$f" in
    *.grd) diff <(head -n -1 "$f") <(head -n -1 "$g") >/dev/null || { echo "$rel differs"; status=1; } ;;
    *.run?|*.unit) diff <(norm "$f") <(norm "$g") >/dev/null || { echo "$rel differs"; diff <(norm "$f") <(norm "$g") | head; status=1; } ;;
    *.st?) [ "$(stat -c %s "$f")" = "$(stat -c %s "$g")" ] && [ "$(tail -c 4 "$f" | od -An -tx1)" = "$(tail -c 4 "$g" | od -An -tx1)" ] || { echo "$rel differs"; status=1; } ;;
    *) cmp -s "$f" "$g" || { echo "$rel differs"; status=1; } ;;
  esac
done
# The results the new contest publishes from the old grading, beside the old checkers.
cp -r "$old" "$work/bin-mixed"; cp "$new/contest" "$work/bin-mixed/contest"
cp -r "$work/old/results" "$work/old-results"
"$work/bin-mixed/contest" results "$work/old" > "$work/mixed.results" 2>&1
for f in ranking.csv details.csv results.json results.html; do
  cmp "$work/old-results/$f" "$work/old/results/$f" || { echo "results/$f differs"; status=1; }
done
echo "compared $n files of the contestants' directories and 4 results files: status $status"
rm -rf "$work"
exit $status
