#pragma once
// The reader of an XML listing file, on Qt's XML stream reader: entities are
// decoded, CDATA is text, comments and processing instructions are skipped,
// nothing outside the file is fetched and entity expansion stays bounded.
//
// A field is an element below the document element that holds no child
// element (its text is the value; empty or self-closing, an empty value); a
// block is an element that holds child elements. Names are local names (no
// namespace prefix), compared with regard to case.
//
// Records. A block kind repeats when some element holds two or more blocks of
// that name. A repeating kind whose blocks, together, hold at least half of
// the file's field names (at any depth) is a record kind, unless all its
// blocks stand inside blocks of another such kind (the outer one wins: a
// listing over the rooms it lists). A block that does not repeat but stands
// beside the records (under an element of the kind that holds them) and holds
// as many names, half of them the records' own, is a record kind too: a feed
// of many active listings and one sold one loses none, a header block is no
// listing. With no record kind, the document element is the one record.
// Each block of a record kind that is not inside another record is one row,
// in file order; fields outside every record (a header block) make no column.
//
// Columns. Every field inside a record, at any depth, fills the column of its
// name. A name that stands twice in some record is told apart in every
// record: by the blocks between the record and the field ("ListAgent/Name")
// when one record holds it in different blocks; then by the fewest
// attributes that tell apart what is left, those of the fewest values first
// ("Price type=Sold"), an attribute serving only when its values recur (no
// more of them than listings holding the name, or than one listing holds);
// then by number in record order ("Photo", "Photo (2)" ...). A name that
// never stands twice in one record is its plain name, whatever its attributes.
// Columns stand in the order in which they first appear inside a record.
//
// Refusals (5), naming the file and the line: XML that is not well-formed
// (and the column), elements nested more than 64 deep, and a record that
// holds more than 255 fields of one name that nothing tells apart (a feed of
// bare rows under the document element), which would read as one listing of
// numbered columns.
//
// Encoding: a byte-order mark or an encoding declaration of UTF-8 or UTF-16
// is honoured by the parser; a file that declares another encoding, or that
// declares none and is not valid UTF-8, is read as windows-1252.

#include "ReadProgress.h"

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

// How the fields of a file's records find their columns; built by
// CollectXmlLayout for ReadXmlRecords.
struct XmlRecordPlan;

// What the first readings of the file find: the column names, in order of
// first appearance, the names of the record kinds (in file order; the
// document element's alone when it is the one record) and how each field
// finds its column.
struct XmlLayout {
    QStringList names;
    QStringList recordKinds;
    std::shared_ptr<const XmlRecordPlan> plan;
};

// The reader goes through the file three times at most: two readings here
// (the second only when some record holds a name twice), one to fill the
// grid. Progress counts characters over all three, the one skipped included.
constexpr int XmlReadings = 3;

// Refuses as stated above. `progress` hears of the first two readings.
XmlLayout CollectXmlLayout(const XmlDocument& document, const ReadProgress& progress = {});

// Fills the grid: its column count set to the names' count (0 to n-1), their
// names in row 0, one row per record, each row's RowData the line of its
// record's start tag. The names may be others than the layout found (a list
// the user built over several files): a field goes to the column of its
// name, and none where its name is missing. `progress` hears of the third
// reading.
void ReadXmlRecords(const XmlDocument& document, const XmlLayout& layout, vb::TextGrid& grid,
                    const ReadProgress& progress = {});

} // namespace listing
