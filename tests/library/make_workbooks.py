"""Writes the workbooks the library tests read, with independent writers.

Usage: make_workbooks.py OUTDIR

Besides the workbooks, each kinds-*.xls/.xlsx gets two text files in the form sheetdump
prints: NAME.expected, the sheet as an independent reader (xlrd, openpyxl) reads it, and
NAME.intended, the text each kind of cell is meant to arrive as. The escapes-*.xlsx books
have an .intended file only: openpyxl leaves Excel's _xHHHH_ escapes in, except that it
drops every "x005F_", so it cannot tell what they hold.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl
import xlrd
import xlsxwriter
import xlwt

LONG = "Длинное слово " * 30  # 420 characters: longer than the preview's field

TYPES = [
    ["俄语", "词性", "汉语", "数字", "布尔", "日期"],
    ["мама", "n.", "妈妈", 3, True, datetime.date(2024, 1, 5)],
    ["дом", None, "房子", 0.25, False, datetime.datetime(2024, 1, 5, 13, 30, 0)],
    [None, None, None, None, None, None],
    [LONG, "", "长", -7, None, None],
    ["Ёлка & \"ель\"\tx", None, "云杉", 1e20, None, None],
]
SECOND = [["второй", "第二"]]


def words(n, header=True):
    rows = [["单词", "词性", "词意"]] if header else []
    for i in range(1, n + 1):
        rows.append(["слово%d" % i, "n.", "词%d" % i])
    return rows


def write_xlsx(path, sheets):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for title, rows in sheets:
        ws = wb.create_sheet(title)
        for r, row in enumerate(rows, start=1):
            for c, v in enumerate(row, start=1):
                if v is not None:
                    ws.cell(row=r, column=c, value=v)
    wb.save(path)


def write_xls(path, sheets):
    wb = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    datetime_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    for title, rows in sheets:
        ws = wb.add_sheet(title)
        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if v is None:
                    continue
                if isinstance(v, datetime.datetime):
                    ws.write(r, c, v, datetime_style)
                elif isinstance(v, datetime.date):
                    ws.write(r, c, v, date_style)
                else:
                    ws.write(r, c, v)
    wb.save(path)


def write_shared_strings_xlsx(path):
    """A workbook as Excel writes it: shared strings, rich text runs, a phonetic run."""
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rns = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    files = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": '<?xml version="1.0"?><workbook %s %s><workbookPr date1904="1"/><sheets>'
        '<sheet name="共享" sheetId="1" r:id="rId7"/></sheets></workbook>' % (ns, rns),
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/data.xml"/>'
        '<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/strings.xml"/>'
        '<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>',
        "xl/strings.xml": '<?xml version="1.0"?><sst %s count="3" uniqueCount="3">'
        '<si><t>привет</t></si>'
        '<si><r><rPr><b/></rPr><t>你</t></r><r><t xml:space="preserve">好 </t></r><rPh sb="0" eb="1"><t>ni</t></rPh></si>'
        '<si><t/></si></sst>' % ns,
        "xl/styles.xml": '<?xml version="1.0"?><styleSheet %s><numFmts count="1"><numFmt numFmtId="170" formatCode="[$-804]yyyy&quot;年&quot;m&quot;月&quot;"/></numFmts>'
        '<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>'
        '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="4"/></cellXfs></styleSheet>' % ns,
        "xl/worksheets/data.xml": '<?xml version="1.0"?><worksheet %s><dimension ref="A1:Z9999"/><sheetData>'
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'
        '<row r="2"><c r="A2" s="1"><v>0</v></c><c r="B2" s="2"><v>1234.5</v></c><c t="str"><f>A1</f><v>формула</v></c></row>'
        '<row r="3" s="2" customFormat="1"><c r="A3" s="2"/><c r="D3" s="2"/></row>'
        '<row r="4"><!-- markup the scanner must read as XML does --><c r="A4" t="inlineStr"><is><t>a&amp;b&#x416;&#1046;&lt;</t></is></c>'
        '<c r="B4" t="str"><v><![CDATA[<x>]]></v></c><c r="C4" t="inlineStr"><is><t>one\r\ntwo\rthree</t></is></c></row>'
        '</sheetData></worksheet>' % ns,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(name, text.encode("utf-8"))


DATE = "yyyy-mm-dd"
DATETIME = "yyyy-mm-dd hh:mm:ss"
TIME = "hh:mm:ss"
CHINESE_DATE = '[$-804]yyyy"年"m"月"d"日"'
RICH = "rich"  # written as two runs, the first bold

# Every kind of cell: label, value, number format, intended text, and which writers can
# write it ("formula" values are (formula, cached result)).
# Writers: x = xlsxwriter (and gnumeric's ssconvert from its file), w = xlwt.
KINDS = [
    ("text", "слово 单词", None, "слово 单词", "xw"),
    ("spaces kept", "  отступ ", None, "  отступ ", "xw"),
    ("whole number", 3, None, "3", "xw"),
    ("fraction", 0.25, None, "0.25", "xw"),
    ("negative", -7, None, "-7", "xw"),
    ("large", 1e20, None, "1E20", "xw"),
    ("tiny", 1e-7, None, "1E-7", "xw"),
    ("beyond RK", 123456789012, None, "123456789012", "xw"),
    ("RK hundredths", 12.34, None, "12.34", "xw"),
    ("date", datetime.date(2024, 1, 5), DATE, "2024-01-05", "xw"),
    ("date and time", datetime.datetime(2024, 1, 5, 13, 30), DATETIME, "2024-01-05 13:30:00", "xw"),
    ("time", datetime.time(7, 5), TIME, "07:05:00", "xw"),
    ("chinese date format", datetime.date(2023, 12, 31), CHINESE_DATE, "2023-12-31", "xw"),
    ("true", True, None, "True", "xw"),
    ("false", False, None, "False", "xw"),
    ("formula number", ("=2+1", 3), None, "3", "x"),
    ("formula fraction", ("=1/4", 0.25), None, "0.25", "x"),
    ("formula text", ('="при"&"вет"', "привет"), None, "привет", "x"),
    ("formula true", ("=1>0", True), None, "True", "x"),
    ("formula false", ("=1<0", False), None, "False", "x"),
    ("formula error", ("=1/0", "#DIV/0!"), None, "#DIV/0!", "x"),
    ("formula na", ("=NA()", "#N/A"), None, "#N/A", "x"),
    ("formula empty text", ('=""', ""), None, "", "x"),
    ("formula date", ("=DATE(2024,1,5)", 45296), DATE, "2024-01-05", "x"),
    ("rich text", (RICH, "你", "好 мир"), None, "你好 мир", "xw"),
    ("line break", "строка1\nстрока2", None, "строка1\nстрока2", "xw"),
    ("tab", "a\tb", None, "a\tb", "xw"),
    ("long text", "Ж" * 250 + "字" * 250, None, "Ж" * 250 + "字" * 250, "xw"),
]
# Kinds Office Open XML escapes: xlsxwriter writes CR as _x000D_ and a literal "_x0041_"
# as _x005F_x0041_, as Excel does, in shared and (constant_memory) inline strings.
ESCAPED_KINDS = [
    ("carriage return", "строка1\r\nстрока2", None, "строка1\r\nстрока2", "x"),
    ("escape lookalike", "_x0041_", None, "_x0041_", "x"),
    ("control character", "a\x01b", None, "a\x01b", "x"),
]


def number_text(v):
    if v == int(v) and abs(v) < 1e15:
        return str(int(v))
    s = "%.15g" % v
    if "e" in s:
        mantissa, exponent = s.split("e")
        sign = "-" if exponent.startswith("-") else ""
        s = mantissa + "E" + sign + (exponent.lstrip("+-").lstrip("0") or "0")
    return s


def date_text(v):
    if isinstance(v, datetime.datetime):
        if v.time() == datetime.time(0, 0):
            return v.strftime("%Y-%m-%d")
        return v.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(v, datetime.date):
        return v.strftime("%Y-%m-%d")
    return v.strftime("%H:%M:%S")


def dump(grid):
    """The sheet as sheetdump prints it: trailing empty rows and columns left out."""
    rows = [r for r, row in enumerate(grid) if any(row)]
    cols = [c for row in grid for c, t in enumerate(row) if t]
    nrows = rows[-1] + 1 if rows else 0
    ncols = max(cols) + 1 if cols else 0
    lines = []
    for r in range(nrows):
        row = grid[r] + [""] * ncols
        cells = [t.replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")
                 for t in row[:ncols]]
        lines.append("\t".join(cells) + "\n")
    return "".join(lines)


def xlrd_text(book, cell):
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return cell.value
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return number_text(cell.value)
    if cell.ctype == xlrd.XL_CELL_DATE:
        y, m, d, hh, mm, ss = xlrd.xldate_as_tuple(cell.value, book.datemode)
        if (y, m, d) == (0, 0, 0):
            return "%02d:%02d:%02d" % (hh, mm, ss)
        if (hh, mm, ss) == (0, 0, 0):
            return "%04d-%02d-%02d" % (y, m, d)
        return "%04d-%02d-%02d %02d:%02d:%02d" % (y, m, d, hh, mm, ss)
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return "True" if cell.value else "False"
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return xlrd.error_text_from_code[cell.value]
    return ""


def xls_expected(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    return dump([[xlrd_text(book, sheet.cell(r, c)) for c in range(sheet.ncols)]
                 for r in range(sheet.nrows)])


def openpyxl_text(v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, (int, float)):
        return number_text(v)
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return date_text(v)
    return str(v)


def xlsx_expected(path):
    book = openpyxl.load_workbook(path, data_only=True)
    sheet = book.worksheets[0]
    return dump([[openpyxl_text(c.value) for c in row] for row in sheet.iter_rows()])


def write_kinds_xlsxwriter(path, kinds, options=None):
    book = xlsxwriter.Workbook(path, options or {})
    sheet = book.add_worksheet("种类")
    bold = book.add_format({"bold": True})
    formats = {}
    for r, (label, value, fmt, _, _) in enumerate(kinds):
        sheet.write_string(r, 0, label)
        style = None
        if fmt:
            style = formats.setdefault(fmt, book.add_format({"num_format": fmt}))
        if isinstance(value, tuple) and value[0] == RICH:
            sheet.write_rich_string(r, 1, bold, value[1], value[2])
        elif isinstance(value, tuple):
            sheet.write_formula(r, 1, value[0], style, value[1])
        elif isinstance(value, str):
            sheet.write_string(r, 1, value)
        elif isinstance(value, (datetime.date, datetime.time)):
            sheet.write_datetime(r, 1, value, style)
        elif isinstance(value, bool):
            sheet.write_boolean(r, 1, value)
        else:
            sheet.write_number(r, 1, value, style)
    book.close()


def write_kinds_xlwt(path, kinds):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("种类")
    bold = xlwt.easyfont("bold true")
    for r, (label, value, fmt, _, _) in enumerate(kinds):
        sheet.write(r, 0, label)
        if isinstance(value, tuple):
            sheet.write_rich_text(r, 1, [(value[1], bold), value[2]])
        elif fmt:
            sheet.write(r, 1, value, xlwt.easyxf(num_format_str=fmt))
        else:
            sheet.write(r, 1, value)
    book.save(path)


def ssconvert(source, target, exporter):
    # gnumeric wants a writable home for its settings and no display.
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home)
        env.pop("DISPLAY", None)
        subprocess.run(["ssconvert", "-T", exporter, source, target], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def write_intended(path, kinds):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump([[label, intended] for label, _, _, intended, _ in kinds]))


def write_biff7_cyrillic(out):
    """An Excel 95 workbook in the Cyrillic code page: gnumeric writes BIFF7 in code page
    1252 only, so its text is written as the Latin-1 letters whose bytes are the Cyrillic
    ones, and the CODEPAGE record is then set to 1251."""
    source = os.path.join(out, "biff7-source.xlsx")
    book = xlsxwriter.Workbook(source)
    sheet = book.add_worksheet("Ëèñò")  # "Лист"
    rows = [("Ïðèâåò", 1.5), ("Ñëîâî", 7)]  # "Привет", "Слово"
    for r, (text, number) in enumerate(rows):
        sheet.write_string(r, 0, text)
        sheet.write_number(r, 1, number)
    book.close()
    target = os.path.join(out, "biff7-cyrillic.xls")
    ssconvert(source, target, "Gnumeric_Excel:excel_biff7")
    with open(target, "rb") as f:
        data = f.read()
    record = b"\x42\x00\x02\x00\xe4\x04"
    assert data.count(record) == 1, "no single CODEPAGE record in the BIFF7 file"
    with open(target, "wb") as f:
        f.write(data.replace(record, b"\x42\x00\x02\x00\xe3\x04"))
    with open(target + ".expected", "w", encoding="utf-8") as f:
        f.write(xls_expected(target))


def write_many(out):
    """Enough distinct text to spill the shared strings over CONTINUE records, some of it
    split inside a string, and rows of numbers that writers pack into MULRK records."""
    rows = [["слово%d" % i, "词语%d " % i * 3 + "ё" * (i % 40), "word %d" % i * (i % 5), i,
             i * 0.5, i * 100, -i]
            for i in range(1, 1501)]
    source = os.path.join(out, "many-source.xlsx")
    book = xlsxwriter.Workbook(source)
    sheet = book.add_worksheet("种类")
    for r, row in enumerate(rows):
        sheet.write_row(r, 0, row)
    book.close()
    ssconvert(source, os.path.join(out, "many-gnumeric.xls"), "Gnumeric_Excel:excel_biff8")
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("种类")
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            sheet.write(r, c, v)
    book.save(os.path.join(out, "many-xlwt.xls"))
    for name in ["many-gnumeric.xls", "many-xlwt.xls"]:
        path = os.path.join(out, name)
        with open(path + ".expected", "w", encoding="utf-8") as f:
            f.write(xls_expected(path))


def write_kinds(out):
    write_kinds_xlsxwriter(os.path.join(out, "kinds-xlsxwriter.xlsx"), KINDS)
    write_intended(os.path.join(out, "kinds-xlsxwriter.xlsx.intended"), KINDS)
    for name, options in [("escapes-shared.xlsx", {}),
                          ("escapes-inline.xlsx", {"constant_memory": True})]:
        write_kinds_xlsxwriter(os.path.join(out, name), ESCAPED_KINDS, options)
        write_intended(os.path.join(out, name + ".intended"), ESCAPED_KINDS)
    # gnumeric keeps _xHHHH_ escapes as they are, so its source has none.
    source = os.path.join(out, "kinds-source.xlsx")
    write_kinds_xlsxwriter(source, KINDS)
    for name, exporter in [("kinds-gnumeric.xls", "Gnumeric_Excel:excel_biff8"),
                           ("kinds-gnumeric.xlsx", "Gnumeric_Excel:xlsx2")]:
        ssconvert(source, os.path.join(out, name), exporter)
        write_intended(os.path.join(out, name + ".intended"), KINDS)
    xlwt_kinds = [k for k in KINDS if "w" in k[4]]
    write_kinds_xlwt(os.path.join(out, "kinds-xlwt.xls"), xlwt_kinds)
    write_intended(os.path.join(out, "kinds-xlwt.xls.intended"), xlwt_kinds)
    for name in ["kinds-xlsxwriter.xlsx", "kinds-gnumeric.xls", "kinds-gnumeric.xlsx",
                 "kinds-xlwt.xls"]:
        path = os.path.join(out, name)
        expected = xls_expected(path) if name.endswith(".xls") else xlsx_expected(path)
        with open(path + ".expected", "w", encoding="utf-8") as f:
            f.write(expected)
    write_biff7_cyrillic(out)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_kinds(out)
    write_many(out)
    sheets = [("数据", TYPES), ("第二页", SECOND), ("空白", [])]
    write_xlsx(os.path.join(out, "types.xlsx"), sheets)
    write_xlsx(os.path.join(out, "types.xlsm"), sheets)
    write_xlsx(os.path.join(out, "disguised.xls"), sheets)
    write_xls(os.path.join(out, "types.xls"), sheets)
    write_xls(os.path.join(out, "disguised.xlsx"), sheets)
    write_shared_strings_xlsx(os.path.join(out, "shared.xlsx"))
    write_xlsx(os.path.join(out, "words31.xlsx"), [("单词", words(31)), ("另一页", words(3, False))])
    write_xls(os.path.join(out, "words31.xls"), [("单词", words(31))])
    write_xlsx(os.path.join(out, "words30.xlsx"), [("单词", words(30))])

    with open(os.path.join(out, "types.xlsx"), "rb") as f:
        data = f.read()
    with open(os.path.join(out, "truncated.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])
    with open(os.path.join(out, "types.xls"), "rb") as f:
        data = f.read()
    with open(os.path.join(out, "truncated.xls"), "wb") as f:
        f.write(data[:700])
    # Record types changed in place: a FILEPASS record (the workbook is encrypted) where
    # the interface header was, and an SST no reader knows, so that the cells refer to
    # shared strings the workbook lacks.
    for name, record, changed in [
            ("password.xls", b"\xe1\x00\x02\x00\xb0\x04", b"\x2f\x00\x02\x00\xb0\x04"),
            ("nostrings.xls", b"\xfc\x00", b"\xfb\x00")]:
        assert data.count(record) == 1, name
        with open(os.path.join(out, name), "wb") as f:
            f.write(data.replace(record, changed))
    with open(os.path.join(out, "notes.xls"), "w") as f:
        f.write("это не таблица\n")
    with zipfile.ZipFile(os.path.join(out, "binary.xlsb"), "w") as z:
        z.writestr("xl/workbook.bin", b"\x83\x01\x00")
    with zipfile.ZipFile(os.path.join(out, "nosheets.xlsx"), "w") as z:
        z.writestr("xl/workbook.xml", '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>')
    with zipfile.ZipFile(os.path.join(out, "other.xlsx"), "w") as z:
        z.writestr("readme.txt", "a zip, not a workbook")


if __name__ == "__main__":
    main()
