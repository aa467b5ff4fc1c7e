#!/usr/bin/env bash
# The example contest: builds the solutions under examples/solutions into a
# contest directory, then checks the contest's data and grades every
# contestant (contest check, contest grade), which shows the ranking.
#   solutions/model/<task>.cpp  ->  models/<task>.exe (the model solutions,
#                                   which contestant ada submitted as hers)
#   solutions/<name>/<task>.cpp ->  contestants/<name>/<task>.exe
# Usage: examples/demo.sh <directory of the built programs> [<contest directory>]
# The contest directory defaults to example-contest beside the programs'
# directory; run again, only what changed is graded again.
set -euo pipefail
bin=$(cd "${1:?usage: demo.sh <bin dir> [<contest dir>]}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
contest=${2:-$bin/../example-contest}
mkdir -p "$contest/models" "$contest/contestants"
contest=$(cd "$contest" && pwd)
cp "$here/contest.toml" "$contest/"
cp -r "$here/tests" "$contest/"

# Compiles a source into a program unless the program is newer.
build() {  # <source> <program>
  if [ ! "$2" -nt "$1" ]; then
    "${CXX:-c++}" -O2 -std=c++17 -o "$2" "$1"
  fi
}
for src in "$here"/solutions/*/*.cpp; do
  name=$(basename "$(dirname "$src")")
  task=$(basename "$src" .cpp)
  if [ "$name" = model ]; then
    build "$src" "$contest/models/$task.exe"
    mkdir -p "$contest/contestants/ada"
    build "$src" "$contest/contestants/ada/$task.exe"
  else
    mkdir -p "$contest/contestants/$name"
    build "$src" "$contest/contestants/$name/$task.exe"
  fi
done

echo "== contest check $contest"
"$bin/contest" check "$contest"
echo
echo "== contest grade $contest"
"$bin/contest" grade "$contest"
