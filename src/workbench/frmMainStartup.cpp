// frmMain: start-up, activation, menus and shut-down.

#include "frmDataViewer.h"
#include "frmMain.h"

#include "common/modCommon.h"
#include "common/modINI.h"
#include "common/modPrinter.h"
#include "common/modSettings.h"
#include "common/modShell.h"
#include "EffectiveDate.h"
#include "frmAbout.h"
#include "frmConfig.h"
#include "frmSplash1.h"
#include "Globals.h"
#include "import/frmOverwrite.h"
#include "link/MainWindowLink.h"
#include "link/modQEL.h"
#include "MainRecords.h"
#include "platform/App.h"
#include "platform/Buttons.h"
#include "platform/FailureReport.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "platform/PrinterFailure.h"
#include "platform/Profile.h"
#include "platform/Runtime.h"
#include "platform/Skin.h"
#include "platform/TabControl.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "platform/WinPath.h"
#include "Validity.h"

namespace {

QString Folder(QString folder) {
    return CkRSlash(folder);
}

// The start-up upgrade of a fixed database: a file that cannot be opened is
// reported and passed over, so that the program still starts.
void UpgradeFixedDatabase(frmMain& main, const QString& path) {
    try {
        main.InsertMissingCompsFields(path);
    } catch (const vb::VbError& error) {
        vb::ReportFailure(
            QStringLiteral("The listing fields of '%1' could not be checked").arg(path), error);
    }
}

// The open Ledgerly is remembered for the next start. A path holding a line
// break would put settings of its own into KVT.INI, so neither half of it is
// written (the folder and the file stay a pair) and the user is told.
void RememberCurrentLedgerly() {
    if (vb::FitsProfileLine(CurrDataDir) && vb::FitsProfileLine(CurrLedgerly)) {
        INIWrite(IniFile, QStringLiteral("DIRECTORIES"), QStringLiteral("CURRDATADIR"),
                 CurrDataDir);
        INIWrite(IniFile, QStringLiteral("DIRECTORIES"), QStringLiteral("CURRLEDGERLY"),
                 CurrLedgerly);
        return;
    }
    vb::MsgBox(QStringLiteral("The Ledgerly '") + Folder(CurrDataDir) + CurrLedgerly +
                   QStringLiteral("' cannot be remembered for the next start: its path holds a "
                                  "line break, which the settings file '") +
                   IniFile +
                   QStringLiteral("' cannot hold.  The next start begins from the Ledgerly "
                                  "remembered before."),
               vb::vbOKOnly | vb::vbExclamation);
}

} // namespace

void frmMain::Form_Load() {
    LedgerlyChosen = false;
    // The overwrite answer starts afresh with every run.
    OverwriteChoice = 0;
    try {
        RunStartup();
    } catch (const vb::VbError& error) {
        // Nothing half-started is shown: the first activation ends the program.
        vb::ReportFailure(QStringLiteral("Tarnwick could not start"), error);
        LedgerlyChosen = false;
    }
}

void frmMain::RunStartup() {
    // The appraisal program may be slow or refuse: the start-up goes on without it.
    const QelStartupRequests startupRequests;
    vb::Skin skin;
    if (skin.LoadSkin(vb::Skin::ProgramSkinFile())) skin.ApplyWindow(this);
    FormTopLeft(*this);
    if (vb::App::Command().toUpper().startsWith(QLatin1String("/V")))
        vb::Forms::Get<frmDataViewer>().Show(vb::vbModeless);
    ReadGlobals();
    const QString storedFolder = CurrDataDir;
    const QString storedLedgerly = CurrLedgerly;
    const bool printer = PrinterAvailable();
    if (printer) InitPrintStyle();
    cmdPrintAudit->setEnabled(printer);
    cmdPrintCalc->setEnabled(printer);
    cmdPrintCalc->setToolTip(printer ? QString() : vb::NoPrinterInstalledText());
    tdgViewer->setTab(0);
    UpgradeFixedDatabase(*this, Folder(DataDir) + QStringLiteral("COMMENTS.MDB"));
    UpgradeFixedDatabase(*this, Folder(AppDir) + QStringLiteral("NEWDATA.MDB"));

    if (BypassOpenFile(vb::App::Command())) {
        StartMode = QStringLiteral("C");
        LedgerlyChosen = true;
    } else {
        vb::Forms::Get<frmSplash1>().Show(vb::vbModal);
        QString openingScreen = QStringLiteral("frmSplash1");
        UnloadFormByName(openingScreen);
    }

    do {
        StartOpenType = StartMode == QLatin1String("C")   ? 1
                        : StartMode == QLatin1String("N") ? 2
                                                          : 0;
        if (StartOpenType > 0) OpenStartupLedgerly();
    } while (OverwriteChoice == 2);
    if (OverwriteChoice == 3) vb::End();

    if (!LedgerlyChosen) return;
    InitBaseDate(*txtBaseDate, *cboBaseDate);
    if (!ConnectCurrentLedgerly()) {
        // A Ledgerly that cannot be opened is not remembered for the next run.
        CurrDataDir = storedFolder;
        CurrLedgerly = storedLedgerly;
    }
    SetRecordButtons();
    OfferQelLaunch = LaunchQelSetting == QLatin1String("0") && QelFolderExists();
    RefreshTransferState();
}

bool frmMain::BypassOpenFile(const QString& commandLine) {
    const QString line = Trim(commandLine);
    const qsizetype at = line.indexOf(QLatin1String("/F"), 0, Qt::CaseInsensitive);
    // "/F" needs at least two characters after it.
    if (at < 0 || line.size() <= at + 3) return false;
    qsizetype start = at + 2;
    if (line[start] == QLatin1Char(' ')) ++start; // one blank only
    qsizetype end = line.indexOf(QLatin1Char(' '), start);
    if (end < 0) end = line.size();
    const QString typed = line.mid(start, end - start);
    if (typed.isEmpty() || typed.contains(QLatin1Char('*')) || typed.contains(QLatin1Char('?')))
        return false;

    QString path;
    try {
        // A host path becomes a path on its drive before it is upper-cased.
        path = vb::ToWindows(typed).toUpper();
        if (vb::Dir(path, vb::vbNormal).isEmpty()) return false;
    } catch (const vb::VbError&) {
        return false; // a drive that is not there holds no file
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    CurrDataDir = path.left(slash);
    CurrLedgerly = path.mid(slash + 1);
    return true;
}

void frmMain::Form_Activate() {
    if (!LedgerlyChosen) {
        UnloadAllForms();
        return;
    }
    if (Show500Warning && Over500Records) {
        vb::MsgBox(QStringLiteral("Please click the 'Check for Validity' button before doing your "
                                  "calculations."),
                   vb::vbOKOnly | vb::vbExclamation,
                   QStringLiteral("Database has more than 500 property records"));
        Over500Records = false;
    }
}

void frmMain::mnuFileItem_Click(int index) {
    switch (index) {
    case 1:
        CreateNewLedgerly();
        break;
    case 2:
        OpenLedgerly();
        break;
    case 3:
        MergeLedgerlys();
        break;
    default:
        break;
    }
}

void frmMain::mnuSetupConfig_Click() {
    vb::Forms::Get<frmConfig>().Show(vb::vbModal);
    QString dialog = QStringLiteral("frmConfig");
    UnloadFormByName(dialog);
}

void frmMain::mnuRefreshItem_Click(int index) {
    if (index == 1) {
        CheckForAppraisal();
        InitBaseDate(*txtBaseDate, *cboBaseDate);
    } else if (index == 2) {
        QString mode = QStringLiteral("R");
        bool wholeTable = true;
        CheckValidity(mode, wholeTable);
        ShowValidCount();
    }
}

void frmMain::mnuAbout_Click() {
    vb::Forms::Get<frmAbout>().Show();
}

void frmMain::mnuHelp2_Click() {
    GShellHelp(Folder(AppDir) + QStringLiteral("kvt.chm"), 3, this);
}

void frmMain::Form_KeyDown(int& keyCode, int shift) {
    // The key the Help menu's caption names, wherever the focus is.
    if (keyCode == vb::vbKeyF1 && shift == 0) mnuHelp2->trigger();
}

void frmMain::PushButton1_Click() {
    Unload();
}

void frmMain::Form_QueryUnload(int& cancel, int unloadMode) {
    (void)cancel;
    (void)unloadMode;
    // Every other window records its own placement as it goes.
    UnloadAllForms();
}

void frmMain::Form_Unload(int& cancel) {
    (void)cancel;
    try {
        RememberCurrentLedgerly();
        // Referring to the viewer loads it when it is not loaded yet, as the
        // platform did: its placement is recorded either way.
        frmDataViewer& viewer = vb::Forms::Get<frmDataViewer>();
        SaveFormPosition(viewer);
        viewer.Unload();
        SaveFormPosition(*this);
    } catch (const vb::VbError&) {
        // Saving failed: the window still goes, its placement unrecorded.
    }
}

void frmMain::Form_Terminate() {
    // Windows loaded again by late references.
    UnloadAllForms();
}
