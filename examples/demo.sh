#!/usr/bin/env bash
# The example contest: lays it out with its sources
# (examples/build_contest.sh), then checks the contest's data and grades
# (compiles) every contestant, which shows the ranking.
# Usage: examples/demo.sh <directory of the built programs> [<contest directory>]
# The contest directory defaults to example-contest beside the programs'
# directory; run again, only what changed is graded again.
set -euo pipefail
bin=$(cd "${1:?usage: demo.sh <bin dir> [<contest dir>]}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
contest=${2:-$bin/../example-contest}
"$here/build_contest.sh" "$contest"

echo "== contest check $contest"
"$bin/contest" check "$contest"
echo
echo "== contest grade $contest"
"$bin/contest" grade "$contest"
