#!/usr/bin/env bash
# Lays out the example contest in a directory: contest.toml, tests/ and checkers/ from
# examples/, and the programs compiled from examples/solutions:
#   solutions/model/<task>.cpp  ->  models/<task>.exe (the model solutions,
#                                   which contestant ada submitted as hers)
#   solutions/<name>/<task>.cpp ->  contestants/<name>/<task>.exe
# A program newer than its source is kept.
# Usage: examples/build_contest.sh <contest directory>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
contest=${1:?usage: build_contest.sh <contest dir>}
mkdir -p "$contest/models" "$contest/contestants"
cp "$here/contest.toml" "$contest/"
cp -r "$here/tests" "$contest/"
cp -r "$here/checkers" "$contest/"   # the organisers' own checkers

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
    name=ada
  fi
  mkdir -p "$contest/contestants/$name"
  build "$src" "$contest/contestants/$name/$task.exe"
done
