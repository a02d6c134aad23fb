/*
 * Turns a listing file, given as a path or as bytes already read, into grid rows. The path
 * versions fetch the bytes through ReadListingFile, then both kinds meet in one shared helper per
 * format, so a file and its bytes are read alike. The path is passed on even with bytes in hand,
 * because the readers name the file in their refusals.
 */
#include "ListingReaders.h"

#include "DelimitedReader.h"
#include "platform/FailureWords.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "SourceText.h"
#include "XmlReader.h"

namespace listing {

namespace {

QChar ReadDelimitedBytes(QByteArray bytes, const QString& path, vb::TextGrid& grid, bool headerRow,
                         const ReadProgress& progress) {
    DelimitedReader reader(grid, path);
    reader.ReadBytes(std::move(bytes), headerRow, progress);
    // Asked for only after the reading, since the reader holds its default semicolon until the
    // first line has been looked at.
    return reader.Delimiter();
}

void ReadXmlDocument(const XmlDocument& document, vb::TextGrid& grid, QStringList& names,
                     const ReadProgress& progress) {
    const XmlLayout layout = CollectXmlLayout(document, progress);
    // Set before the records are read, so the caller has the column names even when a record is
    // refused later.
    names = layout.names;
    ReadXmlRecords(document, layout, grid, progress);
}

} // namespace

QByteArray ReadListingFile(const QString& path) {
    try {
        return vb::ReadFileBytes(path);
    } catch (const vb::VbError& error) {
        // The error keeps its number, so callers can still tell the causes apart; only the message
        // is replaced by one that names the file.
        vb::Raise(error.number(),
                  vb::FailureMessage(
                      QStringLiteral("The listing file '%1' cannot be read").arg(path), error));
    }
}

// The file's bytes are let go once decoded: only its text is kept while it is read.
QChar ReadDelimitedFile(const QString& path, vb::TextGrid& grid, bool headerRow,
                        const ReadProgress& progress) {
    return ReadDelimitedBytes(ReadListingFile(path), path, grid, headerRow, progress);
}

void ReadXmlFile(const QString& path, vb::TextGrid& grid, QStringList& names,
                 const ReadProgress& progress) {
    const XmlDocument document(ReadListingFile(path), path);
    ReadXmlDocument(document, grid, names, progress);
}

QChar ReadDelimited(const QByteArray& bytes, const QString& path, vb::TextGrid& grid,
                    bool headerRow, const ReadProgress& progress) {
    // The helper takes its bytes by value, so the caller's array stays intact.
    return ReadDelimitedBytes(bytes, path, grid, headerRow, progress);
}

void ReadXml(const QByteArray& bytes, const QString& path, vb::TextGrid& grid, QStringList& names,
             const ReadProgress& progress) {
    const XmlDocument document(bytes, path);
    ReadXmlDocument(document, grid, names, progress);
}

} // namespace listing
