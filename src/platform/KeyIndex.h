#pragma once
// The keys of one column of a table held in memory with their rows, so that
// many keys are looked up without a search of the table for each. Two keys
// are the same key when the column's collation says so, as its unique index
// compares them: NOCASE ignores the case of the letters A to Z (and only
// those), RTRIM ignores blanks at the end, BINARY compares exactly. Quotes,
// stars and every other character stand for themselves. Null keys are no
// keys.

#include <optional>
#include <QHash>
#include <QString>

namespace vb {

class Database;

class KeyIndex {
public:
    // Reads the keys of the column and the rows that hold them.
    KeyIndex(Database& database, const QString& table, const QString& column);

    bool Contains(const QString& key) const;
    // The row (rowid) that holds the key; none when the key is not there or
    // was added without its row.
    std::optional<qint64> RowOf(const QString& key) const;
    // A key stored meanwhile, with its row when it is known.
    void Add(const QString& key, std::optional<qint64> row = std::nullopt);
    // Adds a key that is not there yet, its row unknown; false when it is
    // there (a lookup and an add in one).
    bool AddNew(const QString& key);
    // Room for this many keys in all, so that adding them does not grow the index step by step.
    void Reserve(int keys) { rows_.reserve(keys); }
    int Count() const { return static_cast<int>(rows_.size()); }

private:
    enum class Collation { Binary, NoCase, RightTrim };
    QString Compared(const QString& key) const;

    Collation collation_ = Collation::Binary;
    QHash<QString, std::optional<qint64>> rows_; // compared form -> row
};

} // namespace vb
