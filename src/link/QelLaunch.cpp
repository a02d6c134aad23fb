// Whether the appraisal program is there to talk to, and the one-time offer to start it.

#include "modQEL.h"

#include "common/modCommon.h"
#include "common/modINI.h"
#include "common/modShell.h"

#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/VbFile.h"

#include <QRegularExpression>

namespace {

// A drive letter, its colon and a backslash: a folder that does not depend on
// the current folder, from which a program may be started.
bool IsAbsoluteFolder(const QString& folder) {
    static const QRegularExpression absolute(QStringLiteral("^[A-Za-z]:\\\\"));
    return absolute.match(folder).hasMatch();
}

void StartProgram(const QString& file) {
    QString verb = QStringLiteral("OPEN");
    QWidget* owner = vb::Forms::ByName(QStringLiteral("frmMain"));
    GShell(file, 10, QString(), QString(), verb, owner);
}

} // namespace

bool QelCheckRunning(vb::TextBox& link) {
    if (QelHasActiveReport(link)) return true;
    QelRefresh(link);
    if (QelHasActiveReport(link)) return true;
    if (!OfferQelLaunch) return false;

    if (vb::MsgBox(QStringLiteral("Would you like to launch the program?\r\n"
                                  "If yes, please open AND save an Appraisal report."),
                   vb::vbYesNo, QStringLiteral("Appraisal Program Not Running")) == vb::vbYes)
        QelLaunch();
    // Once made, the offer is closed whatever the answer; a program just
    // started is not ready to answer yet.
    OfferQelLaunch = false;
    return false;
}

void QelLaunch() {
    // Named without a folder, qel.ini is read from the Windows folder.
    QString folder = INIRead(QStringLiteral("qel.ini"), QStringLiteral("DIRECTORIES"),
                             QStringLiteral("APPDIR"), QString());
    folder = CkRSlash(folder);
    if (!IsAbsoluteFolder(folder)) return;

    for (const QString& program : {QStringLiteral("qel32\\qel.exe"), QStringLiteral("qel.exe")}) {
        if (FileExists(folder + program)) {
            StartProgram(folder + program);
            return;
        }
    }
}

bool QelFolderExists() {
    return !vb::Dir(QStringLiteral("C:\\QEL"), vb::vbDirectory).isEmpty();
}
