#pragma once
// A list box whose lines are made on demand: it keeps no object per line, so
// a log of a few million lines costs what its sources keep. Lines added one
// by one (AddItem) are kept as texts; a whole block of lines is added as a
// LineSource. The lines keep the order they were added in.

#include "Control.h"
#include "LineSource.h"

#include <QListView>

#include <memory>

namespace vb {

class LineListBox : public QListView, public Control {
    Q_OBJECT
public:
    LineListBox(QWidget* parent, const QString& name);
    ~LineListBox() override;

    QString TypeName() const override { return QStringLiteral("LISTBOX"); }
    QWidget* Widget() override { return this; }

    void AddItem(const QString& item);
    // The source's lines follow the lines already listed; lines added after
    // it follow all of its lines, also those it makes later.
    void AddLines(std::shared_ptr<const LineSource> source);
    // Shows the lines the sources made since the last refresh.
    void Refresh();
    void Clear();

    qsizetype ListCount() const;
    QString List(qsizetype index) const;

private:
    class Model;
    Model* model_;
};

} // namespace vb
