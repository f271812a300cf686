#include "sheetchecks.h"
#include "spreadsheetreader.h"

#include <QBuffer>

#include <quazip.h>
#include <quazipfile.h>

#include <cstddef>
#include <cstdint>

namespace {

const char *const kParts[] = { "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
    "xl/workbook.xml", "xl/_rels/workbook.xml.rels" };

const char *const kDefaults[] = {
    R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>45296</v></c></row></sheetData></worksheet>)",
    R"(<sst><si><t>слово</t></si></sst>)",
    R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)",
    R"(<workbook><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)",
    R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="x/styles" Target="styles.xml"/></Relationships>)",
};

/// A workbook whose part chosen by the first byte holds the rest of the input, so that the
/// mutations reach the XML readers instead of dying in the zip layer.
QByteArray workbookAround(const QByteArray &input)
{
    const int chosen = static_cast<unsigned char>(input.at(0)) % 5;
    QByteArray zipped;
    QBuffer buffer(&zipped);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (int i = 0; i < 5; ++i) {
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(kParts[i]))))
            return {};
        part.write(i == chosen ? input.mid(1) : QByteArray(kDefaults[i]));
        part.close();
    }
    zip.close();
    return zipped;
}

} // namespace

// Any bytes as an Office Open XML workbook: a clean refusal, or sheets within their bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray file = input.startsWith("PK") ? input : workbookAround(input);
    SpreadsheetReader reader;
    if (reader.openOfficeOpenXml(file, QStringLiteral("fuzz.xlsx")))
        checkSheets(reader);
    return 0;
}
