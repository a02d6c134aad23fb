#include "FieldMapping.h"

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

bool SplitMappingLine(const QString& line, QString& source, QString& destination) {
    const qsizetype arrow = line.indexOf(Arrow);
    if (arrow < 0) {
        source.clear();
        destination.clear();
        return false;
    }
    // The blanks on either side of the arrow go, whatever they are.
    source = line.left(arrow);
    source.chop(1);
    destination = line.mid(arrow + Arrow.size());
    destination.remove(0, 1);
    return true;
}

bool IsMapped(const QStringList& mappingLines, const QString& text) {
    for (const QString& line : mappingLines)
        if (line.contains(text, Qt::CaseSensitive)) return true;
    return false;
}

void ApplyMappings(const QStringList& mappingLines, MasterFields& fields) {
    QString source;
    QString destination;
    for (const QString& line : mappingLines) {
        if (!SplitMappingLine(line, source, destination)) continue;
        for (int row = FirstDestination; row <= LastDestination; ++row)
            if (fields[row].displayName == destination) fields[row].source = source;
    }
}

} // namespace listing
