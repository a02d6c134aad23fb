// The File menu's merge of Ledgerly files: the merge window over this
// window's connection of a Ledgerly, its template and its grid's widths.
#include "frmMain.h"

#include "common/modCommon.h"
#include "Globals.h"
#include "import/frmMergeDBs.h"
#include "import/MergeHost.h"
#include "MainRecords.h"
#include "Validity.h"

#include <QPointer>

namespace {

class MainWindowMergeHost : public MergeHost {
public:
    explicit MainWindowMergeHost(frmMain& main) : main_(main) {}

    void Check4NewListingFields(vb::DataControl& control, const QString& folder,
                                const QString& fileName) override {
        main_.Check4NewListingFields(control, folder, fileName);
    }
    void CopyNewData(const QString& path) override { main_.CopyNewData(path); }
    void SetGridColumnWidths(vb::DataGrid& grid) override { ::SetGridColumnWidths(grid); }
    QString CurrDataDir() const override { return ::CurrDataDir; }
    QString CurrLedgerly() const override { return ::CurrLedgerly; }
    void ReselectRecords() override {
        RefreshMainData();
        ShowValidCount();
        SetRecordButtons();
    }

private:
    frmMain& main_;
};

} // namespace

void frmMain::MergeLedgerlys() {
    MainWindowMergeHost host(*this);
    QPointer<frmMergeDBs> window = &vb::Forms::Get<frmMergeDBs>();
    window->Host = &host;
    window->Show(vb::vbModal);
    QString name = QStringLiteral("frmMergeDBs");
    UnloadFormByName(name);
    // Still loaded when its close was refused from code.
    if (window) window->Host = nullptr;
}
