// The audit-trail button of the transfer frame: "Transfer Audit Report" over
// the main window's records, walked with the hourglass up and the
// invalid-record explanation held still, as the validity pass walks them.
#include "frmMain.h"

#include "common/modCommon.h"
#include "link/AuditTrailRecords.h"
#include "link/frmText.h"
#include "platform/DataControl.h"
#include "platform/FailureReport.h"
#include "platform/Hourglass.h"
#include "platform/VbError.h"
#include "RecordPlace.h"
#include "Validity.h"

#include <QPointer>

namespace {

class MainWindowRecords : public AuditTrailRecords {
public:
    explicit MainWindowRecords(frmMain& main) : main_(main) {}

    vb::DataControl* Records() override { return main_.adoLedgerly; }

    bool IsComparableSale() override { return IsSaleWithinYear(*main_.adoLedgerly); }

    void Walk(const std::function<void()>& walks) override {
        const Hourglass hourglass;
        vb::Recordset& set = main_.adoLedgerly->recordset();
        const RecordPlace place = RecordPlace::Remember(set);
        {
            const frmMain::ExplanationHold hold(main_);
            // Back on the record however the walks end.
            struct PutBack {
                vb::Recordset& set;
                const RecordPlace& place;
                ~PutBack() {
                    try {
                        place.Restore(set);
                    } catch (...) {
                        // The walk's own failure is the one to tell.
                    }
                }
            } putBack{set, place};
            walks();
        }
        main_.adoLedgerly_MoveComplete();
    }

private:
    frmMain& main_;
};

} // namespace

void frmMain::cmdTransferAudit_Click() {
    MainWindowRecords records(*this);
    QPointer<frmText> window;
    try {
        window = &vb::Forms::Get<frmText>();
    } catch (const vb::VbError& error) {
        // The program refused a question of the window's load, or did not answer in time.
        vb::Err().Set(error);
        vb::ReportFailure(QStringLiteral("The report open in the appraisal program and its text "
                                         "addenda could not be read"),
                          error, QStringLiteral("Nothing was sent to the report."));
        return;
    }
    window->Records = &records;
    window->Show(vb::vbModal);
    if (window) window->Records = nullptr;
    // In case it is still loaded.
    QString name = QStringLiteral("frmText");
    UnloadFormByName(name);
}
