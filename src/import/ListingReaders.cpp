#include "ListingReaders.h"

#include "DelimitedReader.h"
#include "SourceText.h"
#include "XmlReader.h"

namespace listing {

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
