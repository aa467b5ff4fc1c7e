#!/usr/bin/env bash
# The example contest end to end: the demo compiles and grades it and its
# ranking is what the solutions deserve; the job list run through GNU parallel
# gives the same grades, messages and points as contest grade; the
# spreadsheets read back with a CSV reader and mark the cells not graded as
# usual; the ranking page and a contestant's page load in a headless browser,
# link to each other, show a hostile name as typed and print to the expected
# number of pages.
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
{ printf '\xEF\xBB\xBF'; cat <<'CSV'
"Helyezés","Versenyző","containers","gifts","flights","indices","choice","pair","number","answer","mean","divisor","Összesen","Maximum"
1,"ada",30,30,30,30,30,30,30,20,30,30,290,290
2,"csaba","nincs program","nincs program",20,"nincs program","nincs program","nincs program","nincs program",16,"nincs program",20,56,290
3,"Eve O'Neil","nincs program",0,"nincs program","nincs program",30,"nincs program","nincs program","nincs program",20,"nincs program",50,290
4,"bela",20,"nincs program","nincs program",20,"nincs program",0,0,"nincs program",0,"nincs program",40,290
5,"dora","nincs program","nincs program","nincs program","fordítási hiba","nincs program",0,20,0,"nincs program",0,20,290
CSV
} > "$work/expected.csv"
tr -d '\r' < "$work/graded/results/ranking.csv" | diff "$work/expected.csv" - || fail "the ranking"
details=$(tr -d '\r' < "$work/graded/results/details.csv")
for row in '"csaba","answer","értékelve",3,1,0,0,4,"HIBA: Nincs output állomány",,"időkorlát túllépve",' \
           '"csaba","flights","értékelve",2,1,0,0,5,"HIBA: Nincs output állomány",,"valósidő-korlát túllépve",' \
           '"dora","number","értékelve",2,1,0,0,10,"HIBA: Nincs output állomány",,"futási hiba (jelzés: 11, SIGSEGV)",' \
           '"dora","pair","értékelve",1,1,0,0,5,"HIBA: Nincs output állomány",,"memóriakorlát túllépve",' \
           '"dora","answer","értékelve",1,1,0,0,4,"HIBA: Nincs output állomány",,"kimeneti korlát túllépve",' \
           '"bela","number","értékelve",1,1,0,0,10,"HIBA: Hibás kimenet, a megoldás 7 és nem 3",' \
           '"bela","gifts","nincs program",1,1,0,"nincs program",5,"HIBA: nincs EXE állomány!",,"nem futott",,,' \
           '"Eve O'"'"'Neil","mean","értékelve",3,1,0,0,10,"HIBA: 1. elem: várt 199999.33666, kapott 199999.34375",' \
           '"csaba","divisor","értékelve",3,1,0,0,10,"HIBA: 999966000289 nem valódi osztó (1 és 999966000289 között kell)",' \
           '"dora","divisor","értékelve",1,1,0,0,10,"HIBA: 91 nem valódi osztó (1 és 91 között kell)",'; do
  grep -qF -- "$row" <<< "$details" || fail "details.csv lacks: $row"
done

# The contestants handed in sources only: C++, bela's number in C, Eve's choice
# in Python; dora's indices does not compile, and its first lines are kept.
for src in "$examples"/solutions/*/*; do
  case "$src" in */model/* | */dora/indices.cpp) continue ;; esac
  [ -f "$work/graded/contestants/$(basename "$(dirname "$src")")/$(basename "${src%.*}").exe" ] ||
    fail "no program was compiled from $src"
done
grep -qF '"dora","indices","fordítási hiba",' <<< "$details" || fail "details.csv lacks dora's compile error"
grep -qF '"problem": "indices.cpp: the compiler ended with exit status 1"' "$work/graded/.contest/private/results.json" ||
  fail "the organiser's results.json lacks why dora's indices did not compile"
grep -qF "indices.cpp:5:5: error: " "$work/graded/results/results.json" || fail "results.json lacks the compiler's message"
grep -q '/box\|'"$work" "$work/graded/results/results.json" && fail "results.json holds a path of the grading machine"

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
  for src in "$d"/*.cpp "$d"/*.c "$d"/*.py; do
    if [ -e "$src" ]; then cp "$src" "$work/jobs/contestants/$name/"; fi
  done
done
echo ':' > "$work/sshlogins"
"$bin/contest" jobs "$work/jobs" > "$work/jobs.txt"
[ "$(wc -l < "$work/jobs.txt")" = 50 ] || fail "contest jobs: not one line per unit"
parallel --will-cite --sshloginfile "$work/sshlogins" -j 2 < "$work/jobs.txt" > "$work/parallel.txt" ||
  { cat "$work/parallel.txt"; fail "a job failed"; }
"$bin/contest" results "$work/jobs" > /dev/null
cmp "$work/graded/results/ranking.csv" "$work/jobs/results/ranking.csv" || fail "the job list's ranking differs"
# The details without the measured times (time, CPU, wall, memory).
strip_times() { sed -E 's/,[0-9]*,("[^"]*"|),[0-9]*,[0-9]*,[0-9]*\r$//' "$1"; }
diff <(strip_times "$work/graded/results/details.csv") <(strip_times "$work/jobs/results/details.csv") ||
  fail "the job list's grades or messages differ"
for grd in "$work/graded/contestants"/*/*.grd; do
  rel=${grd#"$work/graded/"}
  # Every line but the last, which holds the times.
  diff <(head -n -1 "$grd") <(head -n -1 "$work/jobs/$rel") || fail "$rel differs"
done

# --- The spreadsheets through a CSV reader, with a unit failed (its run
# record broken) and one stale (its program changed since) in the job list's copy.
sed -i 's/"wall_ms"/"wall_mz"/' "$work/jobs/contestants/ada/pair.run1"
printf '\n' >> "$work/jobs/contestants/bela/containers.cpp"
"$bin/contest" results "$work/jobs" > /dev/null 2>&1
python3 - "$work/jobs/results" <<'PY' || fail "the spreadsheets"
import csv, sys
d = sys.argv[1]
def read(name, sep):
    raw = open(f"{d}/{name}", "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), f"{name}: no byte order mark"
    return list(csv.reader(raw[3:].decode("utf-8").splitlines(), delimiter=sep))
for name in ("ranking", "details"):
    assert read(f"{name}.csv", ",") == read(f"{name}_semicolon.csv", ";"), f"{name}: the two variants differ"
rows = {r[1]: r for r in read("ranking.csv", ",")}
assert rows["Versenyző"][2:12] == ["containers", "gifts", "flights", "indices", "choice", "pair", "number", "answer", "mean", "divisor"]
assert rows["ada"][2:10] == ["30", "30", "30", "30", "30", "értékelési hiba", "30", "20"], rows["ada"]
assert rows["bela"][2:4] == ["20 (elavult)", "nincs program"], rows["bela"]
states = {(r[0], r[1]): r[2] for r in read("details.csv", ",")}
assert states[("ada", "pair")] == "értékelési hiba" and states[("bela", "containers")] == "értékelve (elavult)"
assert states[("bela", "gifts")] == "nincs program" and states[("ada", "answer")] == "értékelve"
PY

# --- A hostile name: markup, quotes, a right-to-left override, non-Latin letters.
hostile=$'<Zoë & "Ω" \u202ex\'>'
cp -r "$work/graded/contestants/ada" "$work/graded/contestants/$hostile"
rm -f "$work/graded/contestants/$hostile"/*.unit
"$bin/contest" grade "$work/graded" > /dev/null 2>&1 || fail "grading the hostile name"
# Page numbers follow the names' bytes: the hostile name, Eve O'Neil, ada, bela, csaba, dora.

# --- The pages in a headless browser, loaded from the disk.
browse() {  # browse <what> <chromium options...>
  local profile; profile=$(mktemp -d)
  timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" "${@:2}" 2> "$work/chromium.log" ||
    { cat "$work/chromium.log"; rm -rf "$profile"; fail "chromium: $1"; }
  rm -rf "$profile"
}
results=$work/graded/results
browse ranking --dump-dom "file://$results/results.html" > "$work/ranking.html"
browse csaba --dump-dom "file://$results/contestants/5.html" > "$work/csaba.html"
ranking=$(tr -d '\n' < "$work/ranking.html")
for want in '<html lang="hu">' '<title>Példaverseny</title>' '<h1>Példaverseny</h1>' '<p class="date">2025. március 8.</p>' \
            '<table id="ranking">' \
            '<td class="n">1</td><td><a href="contestants/3.html"><bdi>ada</bdi></a></td>' \
            '<td class="n">1</td><td><a href="contestants/1.html"><bdi>&lt;Zoë &amp; "Ω" '$'\u202e''x'"'"'&gt;</bdi></a></td>' \
            '<td class="n">4</td><td><a href="contestants/2.html"><bdi>Eve O'"'"'Neil</bdi></a></td>' \
            '<td class="n total">56 / 290</td>' '<a href="print.html">'; do
  grep -qF -- "$want" <<< "$ranking" || fail "the rendered ranking lacks: $want"
done
csaba=$(tr -d '\n' < "$work/csaba.html")
for want in '<a href="../results.html">Rangsor</a>' '<h1 class="contestant">3. <bdi>csaba</bdi>: 56 / 290</h1>' \
            '<h2 class="task"><bdi>answer</bdi>: 16 / 20</h2>' '<td class="n">3</td><td class="o">időkorlát túllépve</td>'; do
  grep -qF -- "$want" <<< "$csaba" || fail "the rendered page of csaba lacks: $want"
done
grep -qE 'ada|bela|dora|Eve|Zoë' <<< "$csaba" && fail "csaba's page shows another contestant"
# Every link of the ranking leads to a page there.
grep -o 'href="[^"]*"' "$work/ranking.html" | sed 's/^href="//; s/"$//' | while read -r link; do
  [ -f "$results/$link" ] || fail "the ranking links to a missing $link"
done
for page in "$results/results.html" "$results/print.html" "$results"/contestants/*.html; do
  grep -qi 'https\?://' "$page" && fail "$page refers to the network"
done

# --- Printed: a contestant's page on one sheet, every contestant one to a sheet.
browse "printing csaba" --no-pdf-header-footer --print-to-pdf="$work/csaba.pdf" "file://$results/contestants/5.html"
browse "printing all" --no-pdf-header-footer --print-to-pdf="$work/all.pdf" "file://$results/print.html"
pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
[ "$(pages "$work/csaba.pdf")" = 1 ] || fail "csaba's page printed on $(pages "$work/csaba.pdf") pages"
[ "$(pages "$work/all.pdf")" = 6 ] || fail "every contestant printed on $(pages "$work/all.pdf") pages, not 6"
echo "example contest ok"
