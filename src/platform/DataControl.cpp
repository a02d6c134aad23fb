/*
 * Runs a record source against the database its connection string names, and passes the record
 * set's moves on as a signal.
 */
#include "DataControl.h"

#include "Database.h"
#include "VbError.h"

namespace vb {

DataControl::DataControl(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    hide();
    recordset_.MoveComplete = [this] { emit MoveComplete(); };
}

void DataControl::Refresh() {
    // An empty source raises before the record set already open is closed.
    const QString source = DataSourceOf(ConnectionString);
    if (source.isEmpty())
        Raise(ErrNo::ProviderFailure, QStringLiteral("The connection names no data source."));
    recordset_.Close();
    recordset_.Open(Database::Open(source), RecordSource);
}

} // namespace vb
