#include "Shell.h"

#include "VbError.h"
#include "WinPath.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vb {

namespace {

ShellLauncher& ReplacedLauncher() {
    static ShellLauncher launcher;
    return launcher;
}

// The desktop's default application for a MIME type, "" when it names none.
// Asked of xdg-mime, which answers without a running desktop session; without
// xdg-mime nothing is known to be associated.
QString DefaultApplicationFor(const QString& mimeType) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return {};
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

long StartProgram(const ShellRequest& request) {
    // A program without the execute bit cannot be run here, whatever its name.
    if (!QFileInfo(request.hostPath).isExecutable()) return ShellCode::AccessDenied;
    if (QProcess::startDetached(request.hostPath, request.arguments, request.workingFolder))
        return ShellCode::Success;
    return ShellCode::BadFormat;
}

long OpenDocument(const ShellRequest& request) {
    // The desktop's opener looks at a file's contents as well as its name, so
    // a page of HTML under another name (the program's help) still opens.
    const QMimeDatabase types;
    const QString byName = types.mimeTypeForFile(request.hostPath).name();
    const QString byContent =
        types.mimeTypeForFile(request.hostPath, QMimeDatabase::MatchContent).name();
    if (DefaultApplicationFor(byName).isEmpty() && DefaultApplicationFor(byContent).isEmpty())
        return ShellCode::NoAssociation;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(request.hostPath))
               ? ShellCode::Success
               : ShellCode::NoAssociation;
}

bool IsKnownVerb(const QString& verb) {
    const QString trimmed = verb.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QStringLiteral("open"), Qt::CaseInsensitive) == 0;
}

// The host's execute bit says nothing here: a help page may carry it, and a
// program copied from elsewhere may lack it (StartProgram refuses that one).
bool IsProgram(const QFileInfo& info) {
    static const QStringList programTypes = {QStringLiteral("exe"), QStringLiteral("com"),
                                             QStringLiteral("bat"), QStringLiteral("cmd")};
    return info.isFile() && programTypes.contains(info.suffix(), Qt::CaseInsensitive);
}

} // namespace

void SetShellLauncher(ShellLauncher launcher) {
    ReplacedLauncher() = std::move(launcher);
}

long LaunchOnHost(const ShellRequest& request) {
    return request.kind == ShellRequest::Kind::StartProgram ? StartProgram(request)
                                                            : OpenDocument(request);
}

long ShellExecute(QWidget* owner, const QString& verb, const QString& file,
                  const QString& parameters, const QString& folder, int showMode) {
    (void)owner; // the platform parents its own error boxes to it; the layer shows none
    if (file.trimmed().isEmpty()) return ShellCode::FileNotFound;

    QString hostPath;
    try {
        hostPath = ToHost(file.trimmed());
    } catch (const VbError&) {
        return ShellCode::PathNotFound; // a drive the layer does not know
    }
    const QFileInfo info(hostPath);
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? ShellCode::FileNotFound
                                                      : ShellCode::PathNotFound;
    if (!IsKnownVerb(verb)) return ShellCode::NoAssociation;

    ShellRequest request;
    request.verb = verb;
    request.hostPath = hostPath;
    request.showMode = showMode;
    if (IsProgram(info)) {
        request.kind = ShellRequest::Kind::StartProgram;
        request.arguments = parameters.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!folder.trimmed().isEmpty()) {
            try {
                request.workingFolder = ToHost(folder.trimmed());
            } catch (const VbError&) {
                return ShellCode::PathNotFound;
            }
            if (!QFileInfo(request.workingFolder).isDir()) return ShellCode::PathNotFound;
        }
    } else {
        request.kind = ShellRequest::Kind::OpenDocument;
        if (!info.isReadable()) return ShellCode::AccessDenied;
    }

    const ShellLauncher& launcher = ReplacedLauncher();
    return launcher ? launcher(request) : LaunchOnHost(request);
}

} // namespace vb
