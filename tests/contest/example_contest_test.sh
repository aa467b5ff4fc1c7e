#!/usr/bin/env bash
# The example contest end to end: the demo compiles and grades it and its
# ranking is what the solutions deserve; the job list run through GNU parallel gives the same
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
# ada submitted the model solutions; bela's are wrong in part; csaba's are too
# slow on some tests; dora's crash, run out of memory or write without end;
# Eve's choice is right and her gifts answer wrong.
cat > "$work/expected.csv" <<'CSV'
place,contestant,"containers","gifts","flights","indices","choice","pair","number","answer",total,max
1,"ada",30,30,30,30,30,30,30,20,230,230
2,"bela",20,0,0,20,0,0,0,0,40,230
3,"csaba",0,0,20,0,0,0,0,16,36,230
4,"Eve O'Neil",0,0,0,0,30,0,0,0,30,230
5,"dora",0,0,0,0,0,0,20,0,20,230
CSV
tr -d '\r' < "$work/graded/results/ranking.csv" | diff "$work/expected.csv" - || fail "the ranking"
details=$(tr -d '\r' < "$work/graded/results/details.csv")
for row in '"csaba","answer","graded",3,1,0,0,4,"HIBA: Nincs output állomány",-2,"TLE"' \
           '"csaba","flights","graded",2,1,0,0,5,"HIBA: Nincs output állomány",-3,"WLE"' \
           '"dora","number","graded",2,1,0,0,10,"HIBA: Nincs output állomány",-6,"RTE"' \
           '"dora","pair","graded",1,1,0,0,5,"HIBA: Nincs output állomány",-4,"MLE"' \
           '"dora","answer","graded",1,1,0,0,4,"HIBA: Nincs output állomány",-5,"OLE"' \
           '"bela","number","graded",1,1,0,0,10,"HIBA: Hibás kimenet, a megoldás 7 és nem 3",'; do
  grep -qF -- "$row" <<< "$details" || fail "details.csv lacks: $row"
done

# The contestants handed in sources only: C++, bela's number in C, Eve's choice
# in Python; dora's indices does not compile, and its first lines are kept.
for src in "$examples"/solutions/*/*; do
  case "$src" in */model/* | */dora/indices.cpp) continue ;; esac
  [ -f "$work/graded/contestants/$(basename "$(dirname "$src")")/$(basename "${src%.*}").exe" ] ||
    fail "no program was compiled from $src"
done
grep -qF '"dora","indices","compile error",,,,,,"indices.cpp: the compiler ended with exit status 1"' <<< "$details" ||
  fail "details.csv lacks dora's compile error"
grep -qF "indices.cpp:5:5: error: " "$work/graded/results/results.json" || fail "results.json lacks the compiler's message"
grep -q '/box\|'"$work" "$work/graded/results/results.json" && fail "results.json holds a path of the grading machine"

# A second run grades nothing: nothing changed.
"$bin/contest" grade "$work/graded" > "$work/again.txt"
grep -q '^0 of 40 units to grade' "$work/again.txt" || { cat "$work/again.txt"; fail "a second run graded again"; }

# --- The job list through GNU parallel, on a fresh copy of the contest.
mkdir "$work/jobs"
cp -r "$work/graded/contest.toml" "$work/graded/tests" "$work/graded/models" "$work/jobs/"
mkdir "$work/jobs/contestants"
for d in "$work/graded/contestants"/*/; do
  name=$(basename "$d")
  mkdir "$work/jobs/contestants/$name"
  for src in "$d"/*.cpp "$d"/*.c "$d"/*.py; do
    if [ -e "$src" ]; then cp "$src" "$work/jobs/contestants/$name/"; fi
  done
done
echo ':' > "$work/sshlogins"
"$bin/contest" jobs "$work/jobs" > "$work/jobs.txt"
[ "$(wc -l < "$work/jobs.txt")" = 40 ] || fail "contest jobs: not one line per unit"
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
            "<td class=\"n\">4</td><td><a href=\"#c4\">Eve O'Neil</a></td>" \
            '<td class="n total">36 / 230</td>' \
            '<section class="contestant" id="c3"><h2>3. csaba: 36 / 230</h2>' \
            '<summary>answer: 16 / 20 (graded)</summary>' \
            '<td class="n">3</td><td>TLE</td>'; do
  grep -qF -- "$want" <<< "$dom" || fail "the rendered page lacks: $want"
done
grep -qi 'https\?://' "$work/graded/results/results.html" && fail "the page refers to the network"
echo "example contest ok"
