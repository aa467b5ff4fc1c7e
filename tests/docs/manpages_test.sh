#!/usr/bin/env bash
# The manual pages against the programs: every page formats without a
# warning; every subcommand and option of contest's, kitrun's and
# gradeview's --help texts (each subcommand's too) appears in its page;
# every checker program and javit have a page.
# Usage: manpages_test.sh <bin dir> <man dir>   (exit 77, skipped, without pages)
set -euo pipefail
bin=$(cd "${1:?usage: manpages_test.sh <bin dir> <man dir>}" && pwd)
man=${2:?usage: manpages_test.sh <bin dir> <man dir>}
[ -f "$man/contest.1" ] || { echo "no manual pages built (pandoc missing)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A page as it reads: plain text, no hyphenation, lines too long to break.
render() {  # <page file> <text file>
  groff -man -rHY=0 -rLL=2000n -Tascii -P-c -P-b -P-o -P-u "$1" > "$2"
}

for page in "$man"/*.1; do
  [ -L "$page" ] && continue
  grep -q '^\.so ' "$page" && continue
  warnings=$(groff -ww -z -man "$page" 2>&1) || true
  [ -z "$warnings" ] || fail "$(basename "$page"): groff warns: $warnings"
done

# The options and subcommands a --help text names.
options() { grep -oE '(^|[ ,[])--?[a-z][a-z-]*' | sed -E 's/^[ ,[]//' | sort -u; }
subcommands() { sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'; }

check_page() {  # <program> <help texts file>
  local program=$1 helps=$2 text="$work/$1.txt"
  [ -f "$man/$program.1" ] || { fail "no page $program.1"; return; }
  render "$man/$program.1" "$text"
  while read -r option; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" "$text" || fail "$program.1 lacks the option $option"
  done < <(options < "$helps")
  while read -r sub; do
    grep -qE "(^|[^a-z])$program $sub([^a-z]|$)" "$text" || fail "$program.1 lacks the subcommand $sub"
  done < <(subcommands < "$helps")
}

"$bin/contest" --help > "$work/contest.help"
for sub in $(subcommands < "$work/contest.help"); do "$bin/contest" "$sub" --help >> "$work/contest.help"; done
[ "$(subcommands < "$work/contest.help" | wc -l)" -ge 5 ] || fail "contest --help names fewer subcommands than it has"
check_page contest "$work/contest.help"
"$bin/kitrun" --help > "$work/kitrun.help"
check_page kitrun "$work/kitrun.help"
"$bin/gradeview" --help > "$work/gradeview.help"
check_page gradeview "$work/gradeview.help"
grep -q -- '--cpu-ms' "$work/kitrun.help" || fail "kitrun --help lists no limit: the option pattern is broken"

# The programs without --help: a page each, and the checkers named on theirs.
[ -f "$man/javit.1" ] || fail "no page javit.1"
render "$man/kit-checkers.1" "$work/checkers.txt"
for program in "$bin"/chk_*; do
  name=$(basename "$program")
  [ "$(cat "$man/$name.1" 2> /dev/null)" = ".so man1/kit-checkers.1" ] || fail "no page $name.1 leading to kit-checkers.1"
  grep -qw -- "$name" "$work/checkers.txt" || fail "kit-checkers.1 does not name $name"
done
# chk_compare's options, which its usage line gives.
for option in --mode=tokens --mode=lines --mode=bytes --abs= --rel= --ignore-case; do
  grep -q -- "$option" "$work/checkers.txt" || fail "kit-checkers.1 lacks chk_compare's $option"
done

[ "$failed" = 0 ] && echo "manual pages ok"
exit "$failed"
