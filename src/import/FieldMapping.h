#pragma once
// The destination fields of the import and the mapping lines that feed them.
//
// The destination field table (MasterFieldArray) has room for rows 0 to 255;
// rows 1 to 13 name the listing fields a source field can feed. A mapping
// line is the source field's name, " <-> " and a destination's display name;
// it is split at its first "<->".

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace listing {

enum class FieldType { Text, Date, Number };

struct DestinationField {
    QString displayName; // shown in the destination list and named by mapping lines
    QString field;       // the listing table's column
    QString source;      // the mapped source field; kept until a mapping names the row again
    FieldType type = FieldType::Text;
};

inline constexpr int FirstDestination = 1;
inline constexpr int LastDestination = 13;
using MasterFields = std::array<DestinationField, 256>;

// Rows 1 to 13 get their display name, field and type; their sources stay.
void InitMasterFields(MasterFields& fields);

// "Price Sold" and "Selling Price" give "Price Sold <-> Selling Price".
QString MappingLine(const QString& source, const QString& destination);
// The source (the text before the first "<->" less its last character) and
// the destination (the text after it less its first character). A line
// without "<->" answers false and leaves both empty.
bool SplitMappingLine(const QString& line, QString& source, QString& destination);
// The same as views into the line.
bool SplitMappingLine(QStringView line, QStringView& source, QStringView& destination);

// True when some mapping line contains the text anywhere (case-sensitive).
bool IsMapped(const QStringList& mappingLines, const QString& text);
// IsMapped of the display name of each of rows 1 to 13, in one pass over the lines.
using NamedRows = std::array<bool, LastDestination + 1>;
NamedRows RowsNamed(const QStringList& mappingLines, const MasterFields& fields);

// Each line, in order, sets the source of every row whose display name is
// its destination exactly; a later line for a destination replaces an earlier one.
void ApplyMappings(const QStringList& mappingLines, MasterFields& fields);

} // namespace listing
