#include "Binding.h"

#include "DataControl.h"
#include "TextBox.h"

#include <QScopedValueRollback>

namespace vb {

namespace {

QString DisplayText(const Variant& value) {
    return value.IsNull() ? QString() : value.Text();
}

} // namespace

Binding::Binding(TextBox* box, DataControl* dataSource, const QString& dataField)
    : QObject(box), box_(box), dataSource_(dataSource), dataField_(dataField.trimmed()) {
    Recordset& set = dataSource->recordset();
    subscriptions_.push_back(set.MoveComplete.Listen([this] { Fill(); }));
    subscriptions_.push_back(set.UpdateCancelled.Listen([this] { Fill(); }));
    subscriptions_.push_back(set.WillSave.Listen([this] { Save(); }));
    subscriptions_.push_back(set.FieldWritten.Listen([this](int column) { Written(column); }));
    // textEdited comes from the user only, never from setText.
    connect(box, &QLineEdit::textEdited, this, [this] { Typed(); });
}

int Binding::Column() const {
    if (!dataSource_) return -1;
    Recordset& set = dataSource_->recordset();
    if (!set.IsOpen() || !set.HasField(dataField_)) return -1;
    for (int i = 0; i < set.FieldCount(); ++i)
        if (set.Fields(i).Name().compare(dataField_, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Binding::Fill() {
    dataChanged_ = false;
    const int column = Column();
    const Recordset* set = dataSource_ ? &dataSource_->recordset() : nullptr;
    box_->setText(column < 0 ? QString() : DisplayText(set->ValueAt(set->CurrentIndex(), column)));
}

void Binding::setDataChanged(bool changed) {
    if (changed) {
        Typed();
    } else {
        dataChanged_ = false;
    }
}

void Binding::Typed() {
    // Without a current row there is nothing the text could be written into.
    if (Column() < 0 || dataSource_->recordset().CurrentIndex() < 0) return;
    dataChanged_ = true;
    dataSource_->recordset().BeginEdit();
}

void Binding::Save() {
    const int column = Column();
    if (!dataChanged_ || column < 0) return;
    Field field = dataSource_->recordset().Fields(column);
    const QString text = box_->Text();
    const bool blankIsNull = field.Type() != FieldKind::Text && text.isEmpty();
    {
        // A text the field cannot take raises here; the box keeps its text and DataChanged.
        QScopedValueRollback guard(saving_, true);
        field.setValue(blankIsNull ? Variant::Null() : Variant(text));
    }
    dataChanged_ = false;
}

void Binding::Written(int column) {
    // The box's own text going into the field is no news to the box.
    if (saving_ || column != Column()) return;
    Fill();
}

Binding* Bind(TextBox* box, DataControl* dataSource, const QString& dataField) {
    delete BindingOf(box);
    auto* binding = new Binding(box, dataSource, dataField);
    binding->Fill();
    return binding;
}

Binding* BindingOf(TextBox* box) {
    return box->findChild<Binding*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace vb
