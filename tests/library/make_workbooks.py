"""Writes the workbooks the library tests read, with independent writers.

Usage: make_workbooks.py OUTDIR
"""
import datetime
import os
import sys
import zipfile

import openpyxl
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
        '</sheetData></worksheet>' % ns,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(name, text.encode("utf-8"))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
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
