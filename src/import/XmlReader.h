#pragma once
// The reader of an XML listing file, on Qt's XML stream reader: entities are
// decoded, CDATA is text, comments and processing instructions are skipped,
// nothing outside the file is fetched and entity expansion stays bounded.
//
// The fields are the elements that hold text (no child elements): their
// names, distinct and compared with regard to case, in the order they first
// appear, are row 0 of the grid (columns 0 to n-1). A record is an element of
// the kind that most often holds such fields directly (on a tie, the kind
// first seen holding one): each becomes one row, in file order, and every
// field inside it fills the column of its name (the first one, when a name
// stands twice). A field a record lacks, or writes empty, is an empty cell.
//
// Encoding: a byte-order mark or an encoding declaration of UTF-8 or UTF-16
// is honoured by the parser; a file that declares another encoding, or that
// declares none and is not valid UTF-8, is read as windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace vb {
class TextGrid;
}

namespace listing {

// An XML file's content, decoded once for the readings below. `fileName`
// names the file in refusals.
class XmlDocument {
public:
    XmlDocument(const QByteArray& bytes, QString fileName);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    struct Input;
    const Input& Content() const { return *input_; }
    const QString& FileName() const { return fileName_; }

private:
    std::unique_ptr<Input> input_;
    QString fileName_;
};

// What a first reading of the file finds: the names of the fields, in order
// of first appearance, and the kind of element that is a record.
struct XmlLayout {
    QStringList names;
    QString recordKind;
};

// Refuses XML that is not well-formed (5), naming the file, the line and the column.
XmlLayout CollectXmlLayout(const XmlDocument& document);

// Fills the grid: its column count set to the names' count (0 to n-1), their
// names in row 0, one row per record.
void ReadXmlRecords(const XmlDocument& document, const XmlLayout& layout, vb::TextGrid& grid);

} // namespace listing
