#!/usr/bin/env bash
# The example contest end to end: the demo grades it and its ranking is what
# the solutions deserve; the job list run through GNU parallel gives the same
# grades, messages and points as contest grade; the results page loads in a
# headless browser and shows the ranking and a contestant's tests.
# Usage: example_contest_test.sh <bin dir>
set -euo pipefail
bin=$(cd "${1:?usage: example_contest_test.sh <bin dir>}" && pwd)
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# --- The demo: check, grade, ranking.
"$examples/demo.sh" "$bin" "$work/graded" > "$work/demo.txt" 2>&1 || { cat "$work/demo.txt"; fail "demo.sh"; }
cat "$work/demo.txt"
grep -q '^answer: chk_answer, 5 tests, 1 criterion, 20 points; the reference outputs score; the model solution scores full points$' \
  "$work/demo.txt" || fail "contest check's summary of the answer task"
grep -q '^divisor: checkers/divisor_check.py, 3 tests, 1 criterion, 30 points; the reference outputs score; the model solution scores full points$' \
  "$work/demo.txt" || fail "contest check's summary of the divisor task"
# ada submitted the model solutions; bela's are wrong in part; csaba's are too
# slow on some tests; dora's crash, run out of memory or write without end;
# Eve's choice is right and her gifts answer wrong. The mean (chk_compare
# with a tolerance): bela divides by one less, Eve's single precision is
# within the tolerance on small numbers only. The divisor (the organiser's
# Python checker, Kattis protocol): dora answers n itself, csaba's loop stops
# one step early on the square of a prime.
cat > "$work/expected.csv" <<'CSV'
place,contestant,"containers","gifts","flights","indices","choice","pair","number","answer","mean","divisor",total,max
1,"ada",30,30,30,30,30,30,30,20,30,30,290,290
2,"csaba",0,0,20,0,0,0,0,16,0,20,56,290
3,"Eve O'Neil",0,0,0,0,30,0,0,0,20,0,50,290
4,"bela",20,0,0,20,0,0,0,0,0,0,40,290
5,"dora",0,0,0,0,0,0,20,0,0,0,20,290
CSV
tr -d '\r' < "$work/graded/results/ranking.csv" | diff "$work/expected.csv" - || fail "the ranking"
details=$(tr -d '\r' < "$work/graded/results/details.csv")
for row in '"csaba","answer","graded",3,1,0,0,4,"HIBA: Nincs output állomány",-2,"TLE"' \
           '"csaba","flights","graded",2,1,0,0,5,"HIBA: Nincs output állomány",-3,"WLE"' \
           '"dora","number","graded",2,1,0,0,10,"HIBA: Nincs output állomány",-6,"RTE"' \
           '"dora","pair","graded",1,1,0,0,5,"HIBA: Nincs output állomány",-4,"MLE"' \
           '"dora","answer","graded",1,1,0,0,4,"HIBA: Nincs output állomány",-5,"OLE"' \
           '"bela","number","graded",1,1,0,0,10,"HIBA: Hibás kimenet, a megoldás 7 és nem 3",' \
           '"Eve O'"'"'Neil","mean","graded",3,1,0,0,10,"HIBA: 1. elem: várt 199999.33666, kapott 199999.34375",' \
           '"csaba","divisor","graded",3,1,0,0,10,"HIBA: 999966000289 nem valódi osztó (1 és 999966000289 között kell)",' \
           '"dora","divisor","graded",1,1,0,0,10,"HIBA: 91 nem valódi osztó (1 és 91 között kell)",'; do
  grep -qF -- "$row" <<< "$details" || fail "details.csv lacks: $row"
done

# A second run grades nothing: nothing changed.
"$bin/contest" grade "$work/graded" > "$work/again.txt"
grep -q '^0 of 50 units to grade' "$work/again.txt" || { cat "$work/again.txt"; fail "a second run graded again"; }

# --- The job list through GNU parallel, on a fresh copy of the contest.
mkdir "$work/jobs"
cp -r "$work/graded/contest.toml" "$work/graded/tests" "$work/graded/models" "$work/graded/checkers" "$work/jobs/"
mkdir "$work/jobs/contestants"
for d in "$work/graded/contestants"/*/; do
  name=$(basename "$d")
  mkdir "$work/jobs/contestants/$name"
  cp "$d"/*.exe "$work/jobs/contestants/$name/"
done
echo ':' > "$work/sshlogins"
"$bin/contest" jobs "$work/jobs" > "$work/jobs.txt"
[ "$(wc -l < "$work/jobs.txt")" = 50 ] || fail "contest jobs: not one line per unit"
parallel --will-cite --sshloginfile "$work/sshlogins" -j 2 < "$work/jobs.txt" > "$work/parallel.txt" ||
  { cat "$work/parallel.txt"; fail "a job failed"; }
"$bin/contest" results "$work/jobs" > /dev/null
cmp "$work/graded/results/ranking.csv" "$work/jobs/results/ranking.csv" || fail "the job list's ranking differs"
# The details without the measured times (time, CPU, wall, memory) and the sandbox column.
strip_times() { sed -E 's/,-?[0-9]*,("[A-Z]*"|),[0-9]*,[0-9]*,[0-9]*,("[a-z]*"|)\r$//' "$1"; }
diff <(strip_times "$work/graded/results/details.csv") <(strip_times "$work/jobs/results/details.csv") ||
  fail "the job list's grades or messages differ"
for grd in "$work/graded/contestants"/*/*.grd; do
  rel=${grd#"$work/graded/"}
  # Every line but the last, which holds the times.
  diff <(head -n -1 "$grd") <(head -n -1 "$work/jobs/$rel") || fail "$rel differs"
done

# --- The results page in a headless browser, loaded from the disk.
profile=$(mktemp -d)
timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$profile" \
  --dump-dom "file://$work/graded/results/results.html" > "$work/dom.html" 2> "$work/chromium.log" ||
  { cat "$work/chromium.log"; fail "chromium"; }
rm -rf "$profile"
dom=$(tr -d '\n' < "$work/dom.html")
for want in '<table id="ranking">' \
            '<td class="n">1</td><td><a href="#c1">ada</a></td>' \
            "<td class=\"n\">3</td><td><a href=\"#c3\">Eve O'Neil</a></td>" \
            '<td class="n total">56 / 290</td>' \
            '<section class="contestant" id="c2"><h2>2. csaba: 56 / 290</h2>' \
            '<summary>answer: 16 / 20 (graded)</summary>' \
            '<td class="n">3</td><td>TLE</td>'; do
  grep -qF -- "$want" <<< "$dom" || fail "the rendered page lacks: $want"
done
grep -qi 'https\?://' "$work/graded/results/results.html" && fail "the page refers to the network"
echo "example contest ok"
