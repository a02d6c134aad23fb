#include "ListingReaders.h"

#include "DelimitedReader.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "SourceText.h"
#include "XmlReader.h"

namespace listing {

namespace {

QChar ReadDelimitedLines(SourceLines& lines, const QString& path, vb::TextGrid& grid,
                         bool headerRow) {
    DelimitedReader reader(grid, path);
    reader.Read(lines, headerRow);
    return reader.Delimiter();
}

void ReadXmlDocument(const XmlDocument& document, vb::TextGrid& grid, QStringList& names) {
    const XmlLayout layout = CollectXmlLayout(document);
    names = layout.names;
    ReadXmlRecords(document, layout, grid);
}

} // namespace

QByteArray ReadListingFile(const QString& path) {
    try {
        return vb::ReadFileBytes(path);
    } catch (const vb::VbError& error) {
        vb::Raise(error.number(), QStringLiteral("The listing file '%1' cannot be read: %2.")
                                      .arg(path, error.description()));
    }
}

// The file's bytes are let go once decoded: only its text is kept while it is read.
QChar ReadDelimitedFile(const QString& path, vb::TextGrid& grid, bool headerRow) {
    SourceLines lines(DecodeSource(ReadListingFile(path)).text);
    return ReadDelimitedLines(lines, path, grid, headerRow);
}

void ReadXmlFile(const QString& path, vb::TextGrid& grid, QStringList& names) {
    const XmlDocument document(ReadListingFile(path), path);
    ReadXmlDocument(document, grid, names);
}

QChar ReadDelimited(const QByteArray& bytes, const QString& path, vb::TextGrid& grid,
                    bool headerRow) {
    SourceLines lines(DecodeSource(bytes).text);
    return ReadDelimitedLines(lines, path, grid, headerRow);
}

void ReadXml(const QByteArray& bytes, const QString& path, vb::TextGrid& grid, QStringList& names) {
    const XmlDocument document(bytes, path);
    ReadXmlDocument(document, grid, names);
}

} // namespace listing
