#!/usr/bin/env bash
# Lays out the example contest in a directory: contest.toml, tests/ and
# checkers/ (the organiser's own) from examples/, the model solutions'
# sources and the contestants' sources, which contest compiles when it
# grades them:
#   solutions/model/<task>.cpp     ->  models/<task>.cpp (the model solutions,
#                                      which contestant ada submitted as hers)
#   solutions/<name>/<task>.<ext>  ->  contestants/<name>/<task>.<ext>
# Usage: examples/build_contest.sh <contest directory>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
contest=${1:?usage: build_contest.sh <contest dir>}
mkdir -p "$contest/models" "$contest/contestants"
cp "$here/contest.toml" "$contest/"
cp -r "$here/tests" "$contest/"
cp -r "$here/checkers" "$contest/"   # the organisers' own checkers
for src in "$here"/solutions/*/*; do
  name=$(basename "$(dirname "$src")")
  if [ "$name" = model ]; then
    cp -p "$src" "$contest/models/"
    name=ada
  fi
  mkdir -p "$contest/contestants/$name"
  cp -p "$src" "$contest/contestants/$name/"
done
