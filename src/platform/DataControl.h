#pragma once
// The data control: the link between a window and a Ledgerly. It holds a
// connection string (kept exactly as set; setting it opens nothing), a
// record source, and the record set that Refresh opens. Every move of the
// record set, the program's own included, raises MoveComplete.

#include "Control.h"
#include "Recordset.h"

#include <memory>
#include <QWidget>

namespace vb {

class DataControl : public QWidget, public Control {
    Q_OBJECT
public:
    DataControl(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("ADODC"); }
    QWidget* Widget() override { return this; }

    QString ConnectionString;
    QString RecordSource;

    // Opens the connection string's database (again) and runs the record
    // source; the record set stands on its first row.
    void Refresh();
    // The record set of the last Refresh (closed before the first one).
    Recordset& recordset() { return recordset_; }

signals:
    void MoveComplete();

private:
    Recordset recordset_;
};

} // namespace vb
