/*
 * Keeps the main window's transfer controls in step with the appraisal program. Controls are
 * looked up by name on each use, and one that is not found is passed over or gives an empty or
 * false answer. RefreshTransferState sends its requests through TxtDde and copies the answers into
 * holders, from which HasCondoCoopForm reads the form list.
 */
#include "MainWindowLink.h"

#include "modQEL.h"

#include "common/modLST.h"
#include "common/modShell.h"

#include "platform/Control.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"

namespace {

// The main window belongs to the workbench, which builds on this link: its
// controls are reached by name.
template <class T> T* MainControl(const QString& name) {
    vb::Form* main = vb::Forms::ByName(QStringLiteral("frmMain"));
    // A control of another type than T also comes back null, so callers need only one test.
    return main ? dynamic_cast<T*>(main->ControlByName(name)) : nullptr;
}

void SetVisible(const QString& controlName, bool visible) {
    if (auto* control = MainControl<vb::Control>(controlName))
        control->Widget()->setVisible(visible);
}

void SetEnabled(const QString& controlName, bool enabled) {
    if (auto* control = MainControl<vb::Control>(controlName))
        control->Widget()->setEnabled(enabled);
}

} // namespace

QString GetActiveReportPath() {
    auto* link = MainControl<vb::TextBox>(QStringLiteral("TxtDde"));
    if (!link) return {};
    QelQueryActiveReports(*link);
    return FirstListItem(link->Text());
}

bool IsQelProcessRunning() {
    // Fills the list that is searched next.
    ListProcesses();
    auto* seen = MainControl<vb::ListBox>(QStringLiteral("lstProcesses"));
    return seen && LstContains(*seen, QStringLiteral("QEL.EXE"));
}

void RefreshTransferState() {
    auto* link = MainControl<vb::TextBox>(QStringLiteral("TxtDde"));
    auto* reportName = MainControl<vb::TextBox>(QStringLiteral("txtQelReportName"));
    auto* formList = MainControl<vb::TextBox>(QStringLiteral("txtQelFormList"));
    if (!link || !reportName || !formList) return;

    const bool running = QelCheckRunning(*link);
    if (running) {
        // Both requests overwrite TxtDde, so the name goes into its holder before the form list is
        // asked for.
        reportName->setText(GetActiveReportPath());
        QelListForms(*link, reportName->Text());
        formList->setText(link->Text());
    }
    SetEnabled(QStringLiteral("cmdTransfer"), running);
    SetVisible(QStringLiteral("fraTransfer"), running);
    SetVisible(QStringLiteral("cmdTransferAudit"), running);
    // Reads the kept list, so it must follow the copy above.
    SetEnabled(QStringLiteral("cmdTransferCondoCoop"), HasCondoCoopForm());
    SetVisible(QStringLiteral("cmdTransferCondoCoop"), true);
}

bool HasCondoCoopForm() {
    auto* formList = MainControl<vb::TextBox>(QStringLiteral("txtQelFormList"));
    if (!formList || formList->Text().trimmed().isEmpty()) return false;
    const QString forms = formList->Text();
    // The comma ends the code: "ECU," is not found in "ECUFM,", so both are listed.
    for (const char* code : {"ECUFM,", "ICUFM,", "NCE,", "NCU,", "ECI,", "ICI,", "ECU,", "ICU,"})
        if (forms.contains(QLatin1String(code), Qt::CaseSensitive)) return true;
    return false;
}

void CheckForAppraisal() {
    // The menu rebuilds the effective-date list from the report after it.
    RefreshTransferState();
}
