#pragma once
// A text box bound to a field of a data control's record set (the box's
// DataSource and DataField).
//
//  - Whenever a row becomes current (every move, a Refresh, AddNew, Delete),
//    the box shows its field: a date as the short date, a number in its plain
//    form, Null as ""; "" when there is no current row. The fill raises the
//    box's Change when the text really changes; it never marks the row edited.
//  - Typing into the box marks the row edited and sets DataChanged. When the
//    row is saved (Update, or a move off it), a box whose DataChanged is set
//    writes its text into its field: "" is Null in a date or number field, a
//    text the field cannot take raises the record set's conversion error.
//    Text the program puts into the box is written only when the program
//    also sets DataChanged.
//  - A value the program writes into the field directly shows in the box at
//    once and clears DataChanged, so that it is what the saved row keeps.
//  - CancelUpdate shows the row's values again.
//  - A field the record set does not hold shows "" and takes nothing.

#include "Hook.h"

#include <QObject>
#include <QPointer>
#include <vector>

namespace vb {

class DataControl;
class TextBox;

class Binding : public QObject {
    Q_OBJECT
public:
    // Use Bind(), which makes the binding a child of the box.
    Binding(TextBox* box, DataControl* dataSource, const QString& dataField);

    TextBox* Box() const { return box_; }
    DataControl* DataSource() const { return dataSource_; }
    const QString& DataField() const { return dataField_; }

    // Whether the box holds text to write into its field when the row is saved.
    bool DataChanged() const { return dataChanged_; }
    // Setting it marks the row edited, as typing does.
    void setDataChanged(bool changed);

    // Shows the field of the current row (or "") and forgets what was typed.
    void Fill();

private:
    void Typed();
    void Save();
    void Written(int column);
    // The field's column in the open record set, -1 when it holds no such field.
    int Column() const;

    TextBox* box_;
    QPointer<DataControl> dataSource_;
    QString dataField_;
    bool dataChanged_ = false;
    bool saving_ = false;
    std::vector<Subscription> subscriptions_;
};

// Binds a box to a field of a data control (replacing an earlier binding of
// the box) and shows the field of the current row at once.
Binding* Bind(TextBox* box, DataControl* dataSource, const QString& dataField);
// The binding of a box, or null.
Binding* BindingOf(TextBox* box);

} // namespace vb
