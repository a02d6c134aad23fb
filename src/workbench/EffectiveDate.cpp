#include "EffectiveDate.h"

#include "common/modCommon.h"
#include "common/modDate.h"
#include "frmMain.h"
#include "Globals.h"
#include "link/modQEL.h"
#include "platform/ComboBox.h"
#include "platform/TextBox.h"

namespace {

// The effective date of the report open in the appraisal program, as it
// answers; "" when it does not run, has no report open, or the main window
// that holds the link is not loaded.
QString AskReportEffectiveDate() {
    frmMain* main = vb::Forms::Find<frmMain>();
    if (!main) return {};
    return QelGetFieldInfo(*main->TxtDde, UTrim(main->txtQelReportName->Text()),
                           QStringLiteral("OFFSCRN|11|2"));
}

} // namespace

void InitBaseDate(vb::TextBox& box, vb::ComboBox& list) {
    list.Clear();
    const QString today = vb::ShortDate(vb::Date::Today());
    list.AddItem(today);

    QString answer = AskReportEffectiveDate();
    if (IsValidDate(answer)) {
        const QString reportDate = vb::FormatDate(ConvDate(answer), QStringLiteral("mm/dd/yyyy"));
        list.AddItem(reportDate);
        // A different text raises the box's Change, which applies the date at once.
        box.setText(reportDate);
        EffectiveDate = ConvDate(answer);
        return;
    }
    box.setText(today);
    EffectiveDate = vb::Date::Today();
}
