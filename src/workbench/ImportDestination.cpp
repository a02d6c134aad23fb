/*
 * Names the data file an import writes to and gets a new one ready there, asking the user first
 * when a file of that name exists. The answer travels through the shared OverwriteChoice.
 */
#include "ImportDestination.h"

#include "common/modCommon.h"
#include "frmMain.h"
#include "Globals.h"
#include "import/frmOverwrite.h"
#include "platform/Form.h"
#include "platform/TextBox.h"

QString ImportDestination(const QString& sourcePath) {
    QString drive, folder, name, extension;
    ParseFileName(sourcePath, drive, folder, name, extension);
    // A folder kept without its backslash must not join the name onto its own.
    QString dataFolder = CurrDataDir;
    return CkRSlash(dataFolder) + name + QStringLiteral(".mdb");
}

// The modal Show returns once the prompt is closed, so the choice is read only after the user has
// answered.
int AskOverwrite(const QString& path) {
    frmOverwrite& prompt = vb::Forms::Get<frmOverwrite>();
    prompt.txtFilename->setText(path);
    prompt.Show(vb::vbModal);
    QString name = QStringLiteral("frmOverwrite");
    UnloadFormByName(name);
    return OverwriteChoice;
}

int ReadyImportDestination(frmMain& main, const QString& destination,
                           std::shared_ptr<vb::Replacement>& newLedgerly) {
    // Any answer but 0 ends here with newLedgerly untouched.
    if (FileExists(destination) && AskOverwrite(destination) != 0) return OverwriteChoice;
    newLedgerly = main.NewLedgerlyBeside(destination);
    OverwriteChoice = 1;
    return OverwriteChoice;
}
