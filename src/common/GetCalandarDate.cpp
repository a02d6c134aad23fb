#include "GetCalandarDate.h"

#include "ErrReport.h"
#include "frmPickDate.h"
#include "modCommon.h"
#include "modDate.h"
#include "platform/MonthCalendar.h"
#include "platform/TextBox.h"

#include <QPointer>

namespace {

// The day the picker opens on: the box's date, or today when the box holds
// none (blank, the empty date, no date, or one outside the calendar).
vb::Date PresetDate(const QString& text) {
    const vb::Date today = vb::Date::Today();
    if (text.trimmed().isEmpty() || IsDayZero(text) || !IsDate(text)) return today;
    const vb::Date date = vb::CDate(text).DateOnly();
    if (date < vb::MonthCalendar::MinDate() || date > vb::MonthCalendar::MaxDate()) return today;
    return date;
}

// A text formatted "mm/dd/yyyy" when it reads as a date; any other text as it is.
QString AsTwoDigitDate(const QString& text) {
    vb::Date date;
    if (!vb::TryParseDate(text, date)) return text;
    return vb::FormatDate(date, QStringLiteral("mm/dd/yyyy"));
}

} // namespace

void GetCalandarDate(vb::TextBox& box, const QString& caption) {
    ErrContext = QStringLiteral("GetCalandarDate");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        if (!box.isEnabled()) return;
        QPointer<frmPickDate> picker;
        trap.run([&] {
            picker = &vb::Forms::Get<frmPickDate>();
            picker->setCaption(caption);
        });
        if (!picker) return;
        trap.run([&] { picker->calCalendar->setValue(PresetDate(box.Text())); });
        trap.run([&] { picker->Show(vb::vbModal); });

        trap.run([&] {
            // Cancel leaves 1/1/1900 in the calendar, which is no valid pick.
            QString picked =
                picker ? vb::FormatDate(picker->calCalendar->Value(), QStringLiteral("m/d/yyyy"))
                       : QString();
            if (IsDate(picked) && IsValidDate(picked)) {
                const QString text =
                    FixDateYear(vb::FormatDate(vb::CDate(picked), QStringLiteral("mm/dd/yyyy")));
                if (box.isEnabled()) {
                    box.setText(text);
                    box.SetFocus();
                    box.Refresh();
                }
            } else {
                box.SetFocus();
                box.setText(FixDateYear(AsTwoDigitDate(box.Text())));
            }
        });
        // Every pick starts with a freshly loaded window.
        trap.run([&] {
            QString name = QStringLiteral("frmPickDate");
            UnloadFormByName(name);
        });
    });
}
