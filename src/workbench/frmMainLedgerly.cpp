// frmMain: choosing, creating and connecting a Ledgerly.

#include "frmMain.h"

#include "common/ErrReport.h"
#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/WindowHelpers.h"
#include "Globals.h"
#include "import/frmOverwrite.h"
#include "import/ListingImport.h"
#include "ImportDestination.h"
#include "link/MainWindowLink.h"
#include "link/modQEL.h"
#include "MainRecords.h"
#include "platform/Buttons.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/FailureReport.h"
#include "platform/MsgBox.h"
#include "platform/Replacement.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "platform/WinPath.h"
#include "Validity.h"

namespace {

// Above this many records the validity pass is left to the user's button.
constexpr int LargeLedgerly = 500;

const QString Title = QStringLiteral("Tarnwick");

// A folder with its trailing backslash, the stored folder left as it is.
QString Folder(QString folder) {
    return CkRSlash(folder);
}

// The file name of a split path. A name typed without an extension stays
// without one: "NAME." names the same file as "NAME" on the platform.
QString FileNameOf(const QString& name, const QString& extension) {
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

QString CurrentPath() {
    return Folder(CurrDataDir) + CurrLedgerly;
}

// A path as the user reads it: the doubled backslash after a drive made single.
QString Shown(QString path) {
    if (path.mid(1, 3) == QLatin1String(":\\\\")) path.remove(2, 1);
    return path;
}

QString TemplatePath() {
    return Folder(AppDir) + QStringLiteral("newdata.mdb");
}

void Select(vb::DataControl& control) {
    QString fields = MainSelectList;
    QString clause = QStringLiteral("ORDER BY CENTRALKEY");
    AdoSelect(control, TableName, fields, clause);
}

void ConnectSelect(vb::DataControl& control) {
    QString folder = CurrDataDir;
    QString fields = MainSelectList;
    QString clause = QStringLiteral("ORDER BY CENTRALKEY");
    AdoConnectSelect(control, folder, CurrLedgerly, TableName, fields, clause);
}

// Whether one of the program's connections holds the file open.
bool HeldOpen(const QString& path) {
    try {
        return vb::Database::IsOpen(vb::ToHost(path));
    } catch (const vb::VbError&) {
        return false; // a drive the platform does not know holds nothing
    }
}

void ReportTemplateCopyFailure(const QString& path, const vb::VbError& error) {
    vb::ReportFailure(QStringLiteral("A new Ledgerly could not be made at '%1' from the template "
                                     "'%2'")
                          .arg(path, TemplatePath()),
                      error);
}

bool IsListingFile(const QString& extension) {
    return extension == QLatin1String("TXT") || extension == QLatin1String("CSV") ||
           extension == QLatin1String("XML");
}

} // namespace

void frmMain::FirstConnectSelect() {
    QString folder = CurrDataDir;
    AdoConnect(*adoLedgerly, folder, CurrLedgerly);
    Check4NewListingFieldsMain(*adoLedgerly, CurrentPath());
    // A file that could not be upgraded was left unconnected: nothing to show.
    if (adoLedgerly->ConnectionString.isEmpty()) {
        Disconnect();
        return;
    }
    Select(*adoLedgerly);
    ConnectSelect(*adoSQL);
    SetMainCaption(Title);
    SetGridColumnWidths(*tdbgData);

    if (adoLedgerly->recordset().RecordCount() > LargeLedgerly) {
        tdgViewer->setTabEnabled(1, false);
        cmdChkValidity->show();
        // No pass runs: the caption counts the marks this file holds.
        CountStoredMarks(adoLedgerly->recordset());
        ShowValidCount();
        Over500Records = true;
    } else {
        tdgViewer->setTabEnabled(1, true);
        cmdChkValidity->hide();
        QString mode = QStringLiteral("M");
        bool wholeTable = true;
        CheckValidity(mode, wholeTable);
        ShowValidCount();
        Over500Records = false;
    }
}

bool frmMain::ConnectCurrentLedgerly() {
    try {
        FirstConnectSelect();
        // Refused (no Ledgerly, or not upgradable): the user was told why.
        return !adoLedgerly->ConnectionString.isEmpty();
    } catch (const vb::VbError& error) {
        vb::ReportFailure(
            QStringLiteral("The Ledgerly '%1' could not be opened").arg(Shown(CurrentPath())),
            error);
        Disconnect();
        return false;
    }
}

void frmMain::Disconnect() {
    for (vb::DataControl* control : {adoLedgerly, adoSQL}) {
        control->ConnectionString.clear();
        control->recordset().Close();
    }
    tdbgData->Refresh();
    Over500Records = false;
    SetMainCaption(Title);
}

void frmMain::OpenLedgerly() {
    const QString path = FindDestination();
    if (!path.isEmpty()) {
        if (!FileExists(path)) {
            vb::MsgBox(QStringLiteral("File not found."));
            return;
        }
        ConnectDestination(path);
    }
    tdbgData->Refresh();
}

void frmMain::ConnectDestination(const QString& path) {
    const QString previousFolder = CurrDataDir;
    const QString previousLedgerly = CurrLedgerly;
    const bool wasConnected = !adoLedgerly->ConnectionString.isEmpty();

    QString drive, folder, name, extension;
    ParseFileName(path, drive, folder, name, extension);
    CurrLedgerly = FileNameOf(name, extension);
    CurrDataDir = Folder(drive) + folder;
    if (!ConnectCurrentLedgerly()) {
        // The Ledgerly that was open stays the current one, and the one remembered.
        CurrDataDir = previousFolder;
        CurrLedgerly = previousLedgerly;
        if (wasConnected) ConnectCurrentLedgerly();
        return;
    }

    if (adoLedgerly->recordset().RecordCount() == 0) {
        txtCentralKey->setText(QString());
        CurrentKey.clear();
    }
    tdgViewer->setTab(0);
}

void frmMain::CopyNewData(const QString& path) {
    vb::FileCopy(TemplatePath(), path);
}

std::shared_ptr<vb::Replacement> frmMain::NewLedgerlyBeside(const QString& path) {
    return std::make_shared<vb::Replacement>(path, TemplatePath());
}

// Copies the template to path; false (the user told why) when it could not be done.
bool frmMain::MakeNewLedgerly(const QString& path) {
    try {
        CopyNewData(path);
        return true;
    } catch (const vb::VbError& error) {
        ReportTemplateCopyFailure(path, error);
        return false;
    }
}

void frmMain::CreateNewLedgerly() {
    const QString path = FindDestination();
    if (path.isEmpty()) return;
    if (FileExists(path) &&
        vb::MsgBox(QStringLiteral("Overwrite ") + path, vb::vbYesNo) != vb::vbYes)
        return;

    // The open Ledgerly itself is replaced only after its connections let it go.
    const bool replacingOpenLedgerly = HeldOpen(path);
    if (replacingOpenLedgerly)
        for (vb::DataControl* control : {adoLedgerly, adoSQL})
            control->recordset().Close();
    if (!MakeNewLedgerly(path)) {
        if (replacingOpenLedgerly) ConnectCurrentLedgerly();
        return;
    }
    ConnectDestination(path);
    SetMainCaption(Title);
    tdbgData->Refresh();
}

QString frmMain::FindDestination() {
    ErrContext = QStringLiteral("FindDestination");
    QString path;
    // Cancel (32755) and any other error give no file.
    vb::Trapped([](const vb::VbError&) { return vb::Leave; },
                [&](vb::Trap& trap) {
                    trap.run([&] {
                        cdlMain.CancelError = true;
                        // New asks before it replaces a file and Open refuses a
                        // missing one: a new name needs no question here.
                        cdlMain.CreatePrompt.clear();
                        cdlMain.MustExist.clear();
                        cdlMain.DialogTitle = QStringLiteral("Create a file");
                        cdlMain.Filter = QStringLiteral("Ledgerlys (*.mdb)|*.mdb");
                        cdlMain.InitDir = Folder(CurrDataDir);
                        cdlMain.FileName = SuggestDestinationName();
                        cdlMain.ShowOpen();
                        path = cdlMain.FileName;
                    });
                });
    return path;
}

QString frmMain::SuggestDestinationName() {
    if (!IsQelProcessRunning()) return {};
    QelQueryActiveReports(*TxtDde);
    QString drive, folder, name, extension;
    ParseFileName(FirstListItem(TxtDde->Text()), drive, folder, name, extension);
    return name;
}

QString frmMain::OpenMdbDialog(vb::CommonDialog& dialog, const QString& title,
                               const QString& defaultPath) {
    ErrContext = QStringLiteral("OpenMdbDialog");
    QString path;
    vb::Trapped([](const vb::VbError&) { return vb::Leave; },
                [&](vb::Trap& trap) {
                    trap.run([&] {
                        QString drive, folder, name, extension;
                        ParseFileName(defaultPath, drive, folder, name, extension);
                        dialog.CancelError = true;
                        // Without a name the dialog keeps the settings it has.
                        if (!Trim(name).isEmpty()) {
                            dialog.DialogTitle = title;
                            dialog.InitDir = AppDir;
                            dialog.Filter = QStringLiteral(
                                "CSV & TXT (*.csv; *.txt)|*.csv;*.txt|XML (*.xml)|*.xml|"
                                "Access Files (*.mdb)|*.mdb");
                            dialog.FilterIndex = 1;
                            dialog.FileName = name;
                        }
                        dialog.ShowOpen();
                        path = dialog.FileName;
                    });
                });
    return path;
}

void frmMain::OpenStartupLedgerly() {
    QString defaultPath;
    if (QelCheckRunning(*TxtDde)) {
        defaultPath = GetActiveReportPath();
        txtQelReportName->setText(defaultPath);
        QelListForms(*TxtDde, defaultPath);
        txtQelFormList->setText(TxtDde->Text());
    } else {
        defaultPath = CurrentPath();
    }

    // A name that does not exist becomes a new Ledgerly: the user says so
    // first, so that Enter on the offered name makes nothing by mistake.
    cdlMain.CreatePrompt = QStringLiteral("Create a new, empty Ledgerly there?");
    // A listing file is read, never made.
    cdlMain.MustExist = {QStringLiteral("CSV"), QStringLiteral("TXT"), QStringLiteral("XML")};
    QString path = OpenMdbDialog(cdlMain, QStringLiteral("Open Database"), defaultPath);
    QString drive, folder, name, extension;
    ParseFileName(path, drive, folder, name, extension);
    if (IsListingFile(extension)) {
        if (!ImportListingFile(path)) return;
        // The destination was asked about before the import was built
        // beside it, and now holds the import.
        path = ImportDestination(path);
        OverwriteChoice = 1;
    } else {
        const bool chosen = !path.isEmpty();
        if (!chosen) path = CurrentPath();
        if (FileExists(path)) {
            if (StartOpenType == 2)
                AskOverwrite(path);
            else
                OverwriteChoice = 1;
            if (OverwriteChoice == 2) return;
            if (OverwriteChoice == 0) {
                if (!MakeNewLedgerly(path)) return;
                OverwriteChoice = 1;
            } else if (OverwriteChoice == 1 && chosen && RefuseWithoutKeyField(path)) {
                // A wrong pick: the user chooses again.
                OverwriteChoice = 2;
                return;
            }
        } else {
            OverwriteChoice = 1;
            // The current Ledgerly stays; its connection tells whether it can be used.
            if (!MakeNewLedgerly(path)) return;
        }
    }

    ParseFileName(path, drive, folder, name, extension);
    CurrDataDir = drive + folder;
    CurrLedgerly = FileNameOf(name, extension);
}

bool frmMain::ImportListingFile(const QString& path) {
    QString drive, folder, name, extension;
    ParseFileName(path, drive, folder, name, extension);
    ListingImport import;
    import.sourceFileDate = GetFileDate(path);
    import.destination = ImportDestination(path);
    // The map beside the source, of the same name, when there is one.
    import.mapFile = drive + folder + name + QStringLiteral(".map");
    if (!FileExists(import.mapFile)) import.mapFile.clear();
    try {
        if (ReadyImportDestination(*this, import.destination, import.newLedgerly) != 1)
            return false;
    } catch (const vb::VbError& error) {
        ReportTemplateCopyFailure(import.destination, error);
        OverwriteChoice = 2;
        return false;
    }
    import.source = path;
    import.dataFolder = CurrDataDir;
    if (!RunListingImport(import)) {
        // Nothing of the file was stored: the user chooses again.
        OverwriteChoice = 2;
        return false;
    }
    return true;
}

QDate frmMain::GetFileDate(const QString& path) {
    try {
        return vb::FileDateTime(path).date();
    } catch (const vb::VbError& error) {
        vb::ReportFailure(QStringLiteral("The date of the file '%1' could not be read").arg(path),
                          error);
        return {};
    }
}
