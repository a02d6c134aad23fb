#include "BaseDateEntry.h"

#include "BoxColors.h"
#include "common/GetCalandarDate.h"
#include "common/modDate.h"
#include "Globals.h"
#include "platform/Runtime.h"
#include "platform/TextBox.h"
#include "platform/VbDate.h"

#include <QKeyEvent>

BaseDateEntry::BaseDateEntry(vb::TextBox& box, std::function<void()> apply, OnCommit onCommit)
    : QObject(&box), box_(box), apply_(std::move(apply)), onCommit_(onCommit) {
    box.installEventFilter(this);
}

void BaseDateEntry::Changed() {
    QString text = box_.Text();
    if (!IsValidDate(text)) {
        box_.setBackColor(LightRedBox);
        return;
    }
    box_.setBackColor(WhiteBox);
    if (box_.ProgramSetsText())
        Apply();
    else
        typed_ = true;
}

void BaseDateEntry::Commit() {
    // A date is written in full (a two-digit year gets its century); the
    // rewrite is the program's and applies itself when it changes the text.
    QString text = box_.Text();
    if (onCommit_ == OnCommit::WriteInFull && IsDate(text))
        box_.setText(vb::ShortDate(ConvDate(text)));
    if (typed_) Apply();
}

void BaseDateEntry::PickFromCalendar() {
    // A pick is set by the program and applies at once; a date typed before
    // the calendar was opened and kept there is confirmed as well.
    GetCalandarDate(box_, QStringLiteral("Effective Appraisal Date:"));
    if (typed_) Apply();
    box_.SetFocus();
}

void BaseDateEntry::Apply() {
    typed_ = false;
    QString text = box_.Text();
    if (!IsValidDate(text)) return;
    EffectiveDate = ConvDate(text);
    apply_();
}

bool BaseDateEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &box_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            vb::Dispatch([this] { Commit(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
