#!/usr/bin/env bash
# contest check on copies of the example contest with planted faults: each is
# reported on one line with its file (and line where it has one), and the
# exit status is 1; the untouched contest passes.
# Usage: planted_faults_test.sh <bin dir>
set -euo pipefail
bin=$(cd "${1:?usage: planted_faults_test.sh <bin dir>}" && pwd)
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$examples/build_contest.sh" "$work/clean"
"$bin/contest" check "$work/clean" > "$work/clean.txt" || { cat "$work/clean.txt"; fail "the example contest does not pass"; }

# Checks a planted copy: exit status 1 and exactly the expected lines.
expect() {  # <copy> <expected lines>
  local status=0
  "$bin/contest" check "$work/$1" > "$work/$1.txt" || status=$?
  [ "$status" = 1 ] || fail "$1: exit status $status"
  # The checker's run-time error report is shown without its address.
  diff <(printf '%s\n' "$2") <(sed -E 's/(\(Runtime error [0-9]+) at [^)]*\)/\1)/' "$work/$1.txt") ||
    fail "$1: the report differs"
}
plant() { cp -r "$work/clean" "$work/$1"; }

# A missing test file, a wrong and a malformed reference output, an unknown
# task: all in one copy, each reported.
plant faults
rm "$work/faults/tests/number.be2"
printf '18\r\n' > "$work/faults/tests/answer.ki2"
printf 'x\r\n' > "$work/faults/tests/pair.ki1"
printf '\n[tasks.anwser]\nchecker = "chk_answer"\n' >> "$work/faults/contest.toml"
expect faults 'tests/number.be2: missing: the test input of test 2 of task "number" (tests/verseny.dat line 37)
contest.toml: line 58: tasks.anwser: no task block of this name in tests/verseny.dat (a checker would grade 0 tests)
tests/pair.ki1 or tests/pair.be1: test 1 of task "pair" is malformed: chk_pair ends with status 106 (Runtime error 106)
tests/answer.ki2: test 2: the model solution models/answer.cpp gets criterion 1 wrong: HIBA: Hibás kimenet'

# A malformed line of verseny.dat: a decimal comma in the real number of the second block.
plant dat
sed -i '9s/1.0/1,0/' "$work/dat/tests/verseny.dat"
expect dat 'tests/verseny.dat: line 9: the real number of task block 2: not a valid number, or the file ends before it'
echo "planted faults ok"
