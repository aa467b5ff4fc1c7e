#!/usr/bin/env bash
# Runs every checker of the kit on the example contest and shows the grade
# files, then runs javit on an example line.
# Usage: examples/demo.sh <directory of the built programs>
set -euo pipefail
bin=$(cd "${1:?usage: demo.sh <bin dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/tests" "$here/contestant" "$work/"

# Shows a grade file readably through gradeview: the message bytes as UTF-8,
# with the points of the contest description. The file itself stays byte for
# byte as the checker wrote it.
show() {
  "$bin/gradeview" "$1" ../tests 2>&1 | sed 's/^/    /' || true
}

cd "$work/contestant"
for task in containers gifts flights indices choice pair number answer; do
  [ -x "$bin/chk_$task" ] && [ -e "$task.exe" ] || continue
  echo "== chk_$task ../tests $task"
  status=0
  "$bin/chk_$task" ../tests "$task" > stdout.txt || status=$?
  sed -e 's/\r$//' -e 's/^/  stdout: /' stdout.txt
  echo "  exit status $status; $task.grd:"
  show "$task.grd"
  echo
done

if [ -x "$bin/javit" ] && [ -e "$here/javit/Javit.be" ]; then
  mkdir -p "$work/javit" && cp "$here/javit/Javit.be" "$work/javit/"
  cd "$work/javit"
  echo "== javit"
  echo "  Javit.be:   $(head -n 1 Javit.be | tr -d '\r')"
  echo | "$bin/javit"   # the Enter it waits for
  echo "  kimenet.ki: $(cat kimenet.ki)"
fi
