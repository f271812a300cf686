#!/usr/bin/env bash
# Parse time of a 10 000-row x 5-column sheet: our reader against xlrd (.xls) and openpyxl
# in read-only mode (.xlsx), each timed inside its own process (start-up left out), runs
# alternating so that both see the same machine load. Prints the median of each and the
# ratio ours / theirs (the target is 0.5 or less).
#
# Usage: bench/compare-spreadsheet.sh [BUILD_DIR] [RUNS]   (needs the read_workbook target)
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-7}
TOOL="$BUILD/bench/read_workbook"
PY=/usr/bin/python3 # the Debian modules; a pyenv python3 on PATH may lack them
[ -x "$TOOL" ] || { echo "build the read_workbook target first" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$PY" - "$WORK" <<'PY'
import os, subprocess, sys, tempfile
import openpyxl, xlsxwriter, xlwt
out = sys.argv[1]
rows = [["单词", "词性", "词意", "序号", "备注"]]
rows += [["слово%d" % i, "n.", "词意%d" % i, i, "примечание к слову %d" % i]
         for i in range(1, 10000)]
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("words")
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        sheet.write(r, c, v)
book.save(os.path.join(out, "xlwt.xls"))
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("words")
for row in rows:
    sheet.append(row)
book.save(os.path.join(out, "openpyxl.xlsx"))
book = xlsxwriter.Workbook(os.path.join(out, "xlsxwriter.xlsx"))
sheet = book.add_worksheet("words")
for r, row in enumerate(rows):
    sheet.write_row(r, 0, row)
book.close()
with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, HOME=home)
    env.pop("DISPLAY", None)
    subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff8",
                    os.path.join(out, "xlsxwriter.xlsx"), os.path.join(out, "gnumeric.xls")],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
PY

cat >"$WORK/time_xlrd.py" <<'PY'
import sys, time, xlrd
t = time.perf_counter()
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
n = sum(1 for r in range(sheet.nrows) for v in sheet.row_values(r))
print("%.6f %d" % (time.perf_counter() - t, n))
PY
cat >"$WORK/time_openpyxl.py" <<'PY'
import sys, time, openpyxl
t = time.perf_counter()
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = sum(1 for row in book.worksheets[0].iter_rows(values_only=True) for v in row)
book.close()
print("%.6f %d" % (time.perf_counter() - t, n))
PY

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

compare() { # file, reference script, reference name
    local ours=() theirs=()
    for _ in $(seq "$RUNS"); do
        ours+=("$("$TOOL" "$WORK/$1" | cut -d' ' -f1)")
        theirs+=("$("$PY" "$WORK/$2" "$WORK/$1" | cut -d' ' -f1)")
    done
    local a b
    a=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${theirs[@]}" | median)
    awk -v f="$1" -v n="$3" -v a="$a" -v b="$b" \
        'BEGIN { printf "%-16s ours %7.1f ms  %-8s %7.1f ms  ratio %.2f\n", f, a * 1000, n, b * 1000, a / b }'
}

echo "10 000 rows x 5 columns, median of $RUNS alternating runs"
compare xlwt.xls time_xlrd.py xlrd
compare gnumeric.xls time_xlrd.py xlrd
compare openpyxl.xlsx time_openpyxl.py openpyxl
compare xlsxwriter.xlsx time_openpyxl.py openpyxl
