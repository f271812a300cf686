#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

#include "sheetchecks.h"
#include "spreadsheetreader.h"

#include <cstddef>
#include <cstdint>

namespace {

/// A compound file whose "Workbook" stream holds the input, so that most mutations reach
/// the record reader instead of dying in the container.
QByteArray compoundFileAround(const QByteArray &stream)
{
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(memory);
    GsfOutput *workbook = gsf_outfile_new_child(ole, "Workbook", FALSE);
    gsf_output_write(workbook, static_cast<size_t>(stream.size()),
        reinterpret_cast<const guint8 *>(stream.constData()));
    gsf_output_close(workbook);
    g_object_unref(workbook);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const QByteArray file(
        reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
        static_cast<qsizetype>(gsf_output_size(memory)));
    g_object_unref(memory);
    return file;
}

} // namespace

// Any bytes as a 97-2003 workbook: a clean refusal, or sheets within their bounds. Input
// that does not start as a compound file is taken for the workbook stream inside one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray file = input.startsWith(ole2) ? input : compoundFileAround(input);
    SpreadsheetReader reader;
    if (reader.openXls(file, QStringLiteral("fuzz.xls")))
        checkSheets(reader);
    return 0;
}
