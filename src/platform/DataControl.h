#pragma once
// The data control: the link between a window and a Ledgerly. It holds a
// connection string (kept exactly as set; setting it opens nothing) and a
// record source.

#include "Control.h"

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
};

} // namespace vb
