#pragma once
// Listing rows for the validity tests, written as SQL: a valid listing
// against an effective date of 6/15/2024, and the changes each case makes to
// it. Values are SQL literals ('2024-01-10', 195000, NULL).

#include <initializer_list>
#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>

namespace tarnwick::test {

// The effective date every case is measured against: 6/15/2024.
inline constexpr int EffYear = 2024, EffMonth = 6, EffDay = 15;

using FieldValues = std::initializer_list<std::pair<const char*, const char*>>;

// A listing valid at the effective date: listed, relisted, sold within the year.
inline QMap<QString, QString> ValidListing() {
    return {{"ORIGLISTDATE", "'2024-01-10'"},
            {"ORIGLISTPRICE", "200000"},
            {"LASTLISTDATE", "'2024-02-01'"},
            {"LASTLISTPRICE", "195000"},
            {"CONTRACTDATE", "'1900-01-01'"},
            {"LISTCANCELDATE", "'1900-01-01'"},
            {"SALEDATE", "'2024-04-01'"},
            {"SELLINGPR", "190000"},
            {"SELECTED", "'1'"}};
}

// The INSERT of the valid listing under the key, with the changes applied.
inline QString ListingSql(const QString& key, FieldValues changes) {
    QMap<QString, QString> fields = ValidListing();
    for (const auto& [name, value] : changes)
        fields[QString::fromUtf8(name)] = QString::fromUtf8(value);
    QStringList names{"CENTRALKEY", "ADDRESS"};
    QStringList values{"'" + key + "'", "'" + key + "'"};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        names << it.key();
        values << it.value();
    }
    return "INSERT INTO COMPS (" + names.join(", ") + ") VALUES (" + values.join(", ") + ");";
}

} // namespace tarnwick::test
