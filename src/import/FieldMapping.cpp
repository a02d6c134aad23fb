/*
 * Fills the destination table's rows and gives them sources from mapping lines. InitMasterFields
 * has to run first, because RowsNamed and ApplyMappings both compare lines with the display names
 * it sets. The two differ in strictness: RowsNamed accepts a name anywhere in a line, while
 * ApplyMappings needs the part after the arrow to equal it, so a row can count as named and still
 * get no source.
 */
#include "FieldMapping.h"

#include <QStringMatcher>

#include <algorithm>

namespace listing {

namespace {

const QString Arrow = QStringLiteral("<->");

} // namespace

void InitMasterFields(MasterFields& fields) {
    struct Row {
        const char* displayName;
        const char* field;
        FieldType type;
    };
    static constexpr Row Rows[] = {
        {"Address", "CENTRALKEY", FieldType::Text},
        {"Original Listing Date", "ORIGLISTDATE", FieldType::Date},
        {"Original Listing Price", "ORIGLISTPRICE", FieldType::Number},
        {"Current Listing Date", "LASTLISTDATE", FieldType::Date},
        {"Current Listing Price", "LASTLISTPRICE", FieldType::Number},
        {"Contract Date", "CONTRACTDATE", FieldType::Date},
        {"Listing Cancel Date", "LISTCANCELDATE", FieldType::Date},
        {"Sale Date", "SALEDATE", FieldType::Date},
        {"Selling Price", "SELLINGPR", FieldType::Number},
        {"City", "CITY", FieldType::Text},
        {"State", "ST", FieldType::Text},
        {"Zip", "ZIP", FieldType::Text},
        {"Days On Market", "DAYSONMARKET", FieldType::Number},
    };
    // The rows are placed by position, from index 1 to 13, and row 0 is not touched. A row added
    // here without moving LastDestination stops the build.
    static_assert(std::size(Rows) == LastDestination - FirstDestination + 1);
    int index = FirstDestination;
    for (const Row& row : Rows) {
        DestinationField& field = fields[index++];
        field.displayName = QLatin1String(row.displayName);
        field.field = QLatin1String(row.field);
        field.type = row.type;
    }
}

QString MappingLine(const QString& source, const QString& destination) {
    return source + QStringLiteral(" <-> ") + destination;
}

bool SplitMappingLine(QStringView line, QStringView& source, QStringView& destination) {
    const qsizetype arrow = line.indexOf(Arrow);
    if (arrow < 0) {
        source = {};
        destination = {};
        return false;
    }
    // The blanks on either side of the arrow go, whatever they are.
    source = line.first(std::max<qsizetype>(arrow - 1, 0));
    // In "City <-> City" the arrow is at 5: the source is the first 4 characters, and the text
    // after the arrow, " City", loses its blank. A line that ends with the arrow leaves nothing
    // here, and slicing one character off an empty view would be out of range, hence the check
    // below.
    destination = line.sliced(arrow + Arrow.size());
    if (!destination.isEmpty()) destination = destination.sliced(1);
    return true;
}

bool SplitMappingLine(const QString& line, QString& source, QString& destination) {
    QStringView sourceView;
    QStringView destinationView;
    // The explicit view picks the other overload; the results are then copied, so they do not
    // depend on the line's lifetime.
    const bool split = SplitMappingLine(QStringView(line), sourceView, destinationView);
    source = sourceView.toString();
    destination = destinationView.toString();
    return split;
}

bool IsMapped(const QStringList& mappingLines, const QString& text) {
    for (const QString& line : mappingLines)
        if (line.contains(text, Qt::CaseSensitive)) return true;
    return false;
}

NamedRows RowsNamed(const QStringList& mappingLines, const MasterFields& fields) {
    NamedRows named = {};
    // Starts at 13 and drops once for each row newly named, so the scan can stop as soon as
    // nothing is left to find.
    int unnamed = LastDestination - FirstDestination + 1;
    // A name no line holds is looked for in every line: the matchers skip through them.
    std::array<QStringMatcher, LastDestination + 1> names;
    for (int row = FirstDestination; row <= LastDestination; ++row)
        names[row].setPattern(fields[row].displayName);
    const QString* previous = nullptr;
    for (const QString& line : mappingLines) {
        // A sorted list holds a repeated line together: it names nothing new.
        if (previous && line == *previous) continue;
        previous = &line;
        // One line can name several rows, and the source side counts too: "City <-> State" marks
        // both City and State.
        for (int row = FirstDestination; row <= LastDestination; ++row)
            if (!named[row] && names[row].indexIn(line) >= 0) {
                named[row] = true;
                if (--unnamed == 0) return named;
            }
    }
    return named;
}

void ApplyMappings(const QStringList& mappingLines, MasterFields& fields) {
    QStringView source;
    QStringView destination;
    const QString* previous = nullptr;
    for (const QString& line : mappingLines) {
        // The same line again sets what it set already.
        if (previous && line == *previous) continue;
        previous = &line;
        if (!SplitMappingLine(QStringView(line), source, destination)) continue;
        // No break after a match, so rows that share a display name all get the source. The views
        // point into the line, so the source is copied before it is stored; a destination that
        // matches no row changes nothing.
        for (int row = FirstDestination; row <= LastDestination; ++row)
            if (fields[row].displayName == destination) fields[row].source = source.toString();
    }
}

} // namespace listing
