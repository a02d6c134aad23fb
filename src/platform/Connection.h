#pragma once
// A connection to a Ledgerly, as the import writer and the schema upgrade
// use it: opened on a connection string (only its Data Source counts),
// statements carried out with bound parameters, closed.
//
// An INSERT INTO T (c1, c2, ...) VALUES (?, ...) converts each parameter to
// its column's type as a field write does (a text into a date column by the
// program's date reading, a text into a number column as a number) and is
// refused, with nothing written, when
//   - a value does not convert (an empty text into a number column
//     included) or a text is longer than its column     -2147217887
//   - a column is not in the table                      -2147217904
//   - a column is named twice, or none is named          -2147467259
//   - the row's CENTRALKEY is already in the table, in any case  -2147467259
// Every statement stands alone: there is no transaction around them.

#include "Database.h"
#include "Variant.h"

#include <memory>
#include <QList>
#include <QString>

namespace vb {

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection string's data source; the user name and password are not used.
    void Open(const QString& connectionString, const QString& userId = {},
              const QString& password = {});
    void Close();
    bool IsOpen() const { return database_ != nullptr; }

    // Carries out a statement that returns no rows; parameters fill its "?" marks in order.
    void Execute(const QString& sql, const QList<Variant>& parameters = {});

    // The open database, for a record set opened on this connection.
    std::shared_ptr<Database> database() const;

private:
    void Insert(const QString& table, const QStringList& columns, const QStringList& values,
                const QList<Variant>& parameters);

    std::shared_ptr<Database> database_;
};

} // namespace vb
