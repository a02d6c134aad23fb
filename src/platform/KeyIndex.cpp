/*
 * Reads a column's keys and rowids once into a hash and answers lookups from it afterwards. The
 * constructor must learn the column's collation before it adds the first key, because each store
 * and lookup goes through Compared(), which turns a key into the form that equal keys share. Later
 * changes to the table reach the hash only through Add() and AddNew().
 */
#include "KeyIndex.h"

#include "Database.h"
#include "VbError.h"

#include <algorithm>
#include <sqlite3.h>

namespace vb {

namespace {

// A quote inside a name is doubled: a"b becomes "a""b".
QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

KeyIndex::KeyIndex(Database& database, const QString& table, const QString& column) {
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.toUtf8();
    const char* collation = nullptr;
    if (const int rc = sqlite3_table_column_metadata(
            database.Handle(), "main", tableName.constData(), columnName.constData(), nullptr,
            &collation, nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        database.RaiseLastError(rc);
    // Any other collation name leaves the exact comparison.
    if (collation && qstricmp(collation, "NOCASE") == 0)
        collation_ = Collation::NoCase;
    else if (collation && qstricmp(collation, "RTRIM") == 0)
        collation_ = Collation::RightTrim;

    Statement& read = database.Prepare(
        QStringLiteral("SELECT %1, rowid FROM %2").arg(Quoted(column), Quoted(table)));
    read.Reset();
    while (read.Step()) {
        sqlite3_stmt* row = read.Handle();
        if (sqlite3_column_type(row, 0) == SQLITE_NULL) continue;
        // The text is asked for before its length, so that the length counts the UTF-8 bytes;
        // fromUtf8 copies them before the next step makes the pointer invalid.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        Add(QString::fromUtf8(text, sqlite3_column_bytes(row, 0)), sqlite3_column_int64(row, 1));
    }
    read.Reset();
}

QString KeyIndex::Compared(const QString& key) const {
    switch (collation_) {
    case Collation::Binary:
        return key;
    case Collation::NoCase: {
        // Folded to upper case, the way keys are mostly typed: such a key
        // is its own compared form and is not copied.
        const auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
        if (std::none_of(key.begin(), key.end(), lower)) return key;
        QString folded = key;
        for (QChar& c : folded)
            if (lower(c)) c = QChar(c.unicode() - 32);
        return folded;
    }
    case Collation::RightTrim: {
        qsizetype end = key.size();
        while (end > 0 && key[end - 1] == QLatin1Char(' '))
            --end;
        return key.left(end);
    }
    }
    return key;
}

bool KeyIndex::Contains(const QString& key) const {
    return rows_.contains(Compared(key));
}

// value() gives an empty optional for a missing key, so only Contains() tells it from a key
// without a row.
std::optional<qint64> KeyIndex::RowOf(const QString& key) const {
    return rows_.value(Compared(key));
}

// A key already there gets the new row in place of the old, even when the new one is none.
void KeyIndex::Add(const QString& key, std::optional<qint64> row) {
    rows_.insert(Compared(key), row);
}

bool KeyIndex::AddNew(const QString& key) {
    const qsizetype before = rows_.size();
    rows_[Compared(key)]; // a key that is not there comes in with no row
    return rows_.size() > before;
}

} // namespace vb
