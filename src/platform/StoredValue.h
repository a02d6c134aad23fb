#pragma once
// Values as a Ledgerly stores them, shared by the record set and the
// connection so that both convert, bind and read exactly alike:
//  - a date is kept as ISO text, "YYYY-MM-DD", with " HH:MM:SS" only when
//    there is a time of day;
//  - a value written into a column is converted as Jet converted it: a text
//    into a date column by the program's date reading, a text into a number
//    column as a number; a value that does not convert, or a text longer than
//    its column, raises -2147217887.

#include "Database.h"
#include "Variant.h"

#include <QByteArray>
#include <vector>

struct sqlite3_stmt;

namespace vb {

QString IsoText(const Date& date);
// Reads "YYYY-MM-DD" with an optional time of day; false for any other text.
bool ParseIso(const QString& text, Date& date);

// The value a column of that type stores for the value written into it;
// Empty and Null store Null.
Variant ConvertedForColumn(const Variant& value, const QString& columnName, const ColumnType& type);
// The same without raising: false, with the reason in plain words ("'abc' in
// SALEDATE is not a date"), when the value does not convert.
bool TryConvertForColumn(const Variant& value, const QString& columnName, const ColumnType& type,
                         Variant& stored, QString& why);

// Binds an already converted value to a statement's parameter (counted from 1).
void BindStored(sqlite3_stmt* statement, int parameter, const Variant& value,
                const ColumnType& type);

// One row's converted values, bound to an insert's parameters in order
// without SQLite copying their texts: the row must outlive the statement's
// step, and the next row's Clear comes only after it.
class StoredRow {
public:
    void Clear();
    void Add(const Variant& stored, const ColumnType& type);
    // Adds the values of another row after these.
    void Append(const StoredRow& other);
    void BindTo(sqlite3_stmt* statement) const;

private:
    struct Slot {
        enum Kind { Null, Number, Text } kind = Null;
        double number = 0;
        qsizetype at = 0; // a text's bytes in text_
        qsizetype length = 0;
    };
    std::vector<Slot> slots_;
    QByteArray text_;
};

// The value of a statement's result column (counted from 0) as a column of that type holds it.
Variant ReadStored(sqlite3_stmt* statement, int column, const ColumnType& type);

} // namespace vb
