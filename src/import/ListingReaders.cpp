#include "ListingReaders.h"

#include "DelimitedReader.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "SourceText.h"
#include "XmlReader.h"

namespace listing {

QByteArray ReadListingFile(const QString& path) {
    try {
        return vb::ReadFileBytes(path);
    } catch (const vb::VbError& error) {
        vb::Raise(error.number(), QStringLiteral("The listing file '%1' cannot be read: %2.")
                                      .arg(path, error.description()));
    }
}

QChar ReadDelimitedFile(const QString& path, vb::TextGrid& grid, bool headerRow) {
    return ReadDelimited(ReadListingFile(path), path, grid, headerRow);
}

void ReadXmlFile(const QString& path, vb::TextGrid& grid, QStringList& names) {
    ReadXml(ReadListingFile(path), path, grid, names);
}

QChar ReadDelimited(const QByteArray& bytes, const QString& path, vb::TextGrid& grid,
                    bool headerRow) {
    SourceLines lines(DecodeSource(bytes).text);
    DelimitedReader reader(grid, path);
    reader.Read(lines, headerRow);
    return reader.Delimiter();
}

void ReadXml(const QByteArray& bytes, const QString& path, vb::TextGrid& grid, QStringList& names) {
    const XmlDocument document(bytes, path);
    const XmlLayout layout = CollectXmlLayout(document);
    names = layout.names;
    ReadXmlRecords(document, layout, grid);
}

} // namespace listing
