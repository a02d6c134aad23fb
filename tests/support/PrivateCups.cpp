/*
 * Runs a CUPS scheduler of its own for a test suite, with settings, spool and socket in a
 * temporary folder. SetUpTestSuite starts it once and keeps the reason if that fails; SetUp then
 * skips each test with that reason, or makes a new queue that prints to a PDF file. CUPS_SERVER
 * leads both this process and the command line tools to the private socket, so it must be set
 * before either asks for a printer.
 */
#include "PrivateCups.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <unistd.h>

namespace tarnwick::test {

namespace {

// The search path of an ordinary user often lacks the sbin folders, where cupsd is usually
// installed.
QString Program(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(
                                 name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                           : found;
}

// Open to all: the scheduler's filters run as another user when it runs as root.
void OpenFolder(const QString& path) {
    QDir().mkpath(path);
    // Qt keeps four sets of rights, for owner, current user, group and others, one hex digit each;
    // 7 is read, write and execute.
    QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
}

bool Write(const QString& path, const QString& text) {
    QFile file(path);
    // Sizes are compared in encoded bytes, so a short write counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// Members are destroyed in reverse order, so the process goes before the folder it works in.
struct Scheduler {
    QTemporaryDir folder;
    QProcess process;
    QByteArray serverBefore;
    QString unusable; // why the tests cannot use it
    int queues = 0;
};

// Shared by the tests of a suite, from SetUpTestSuite to TearDownTestSuite.
std::unique_ptr<Scheduler> scheduler;

// Returns an empty string once the scheduler answers, otherwise the reason it cannot be used.
QString Start(Scheduler& s) {
    const QString cupsd = Program(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) return QStringLiteral("cupsd is not installed");
    for (const char* tool : {"lpadmin", "lpstat", "lp", "cupsreject"})
        if (Program(QString::fromUtf8(tool)).isEmpty())
            return QString::fromUtf8(tool) + QStringLiteral(" is not installed");
    if (!s.folder.isValid()) return QStringLiteral("no temporary folder");

    const QString root = s.folder.path();
    OpenFolder(root);
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log"})
        OpenFolder(root + QLatin1Char('/') + QString::fromUtf8(sub));
    const QString socket = root + QStringLiteral("/cups.sock");
    QString files = QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                   "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access\n"
                                   "ErrorLog %1/log/error\nPageLog %1/log/page\n"
                                   "FileDevice Yes\nSandboxing Relaxed\n")
                        .arg(root);
    // Without root the scheduler cannot change to another user, so it is given the present user
    // and group.
    if (geteuid() != 0)
        files += QStringLiteral("User %1\nGroup %2\n")
                     .arg(QString::fromLocal8Bit(qgetenv("USER")))
                     .arg(getegid());
    // No request asks for a password, which lets lpadmin make queues unattended.
    const QString conf =
        QStringLiteral("Listen %1\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                       "PreserveJobHistory Yes\n<Location />\n  Order allow,deny\n  Allow all\n"
                       "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                       "  </Limit>\n</Policy>\n")
            .arg(socket);
    if (!Write(root + QStringLiteral("/conf/cups-files.conf"), files) ||
        !Write(root + QStringLiteral("/conf/cupsd.conf"), conf))
        return QStringLiteral("the scheduler's settings cannot be written");

    s.process.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so the process started here is the scheduler itself
    // and can be ended later.
    s.process.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                            root + QStringLiteral("/conf/cupsd.conf"), QStringLiteral("-s"),
                            root + QStringLiteral("/conf/cups-files.conf")});
    if (!s.process.waitForStarted()) return QStringLiteral("cupsd does not start");

    s.serverBefore = qgetenv("CUPS_SERVER");
    // Child processes inherit this, so the lpstat below already asks the private scheduler.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    // A started process may not be listening yet; it is asked up to 100 times with a pause of 100
    // ms before each, so for at least ten seconds before giving up.
    for (int i = 0; i < 100; ++i) {
        QThread::msleep(100);
        QProcess lpstat;
        lpstat.start(Program(QStringLiteral("lpstat")), {QStringLiteral("-r")});
        if (lpstat.waitForFinished() &&
            lpstat.readAllStandardOutput().contains("scheduler is running"))
            return {};
    }
    return QStringLiteral("cupsd does not answer: ") + QString::fromLocal8Bit(s.process.readAll());
}

} // namespace

void PrivateCupsTest::SetUpTestSuite() {
    scheduler = std::make_unique<Scheduler>();
    scheduler->unusable = Start(*scheduler);
}

void PrivateCupsTest::TearDownTestSuite() {
    if (!scheduler) return;
    if (scheduler->process.state() != QProcess::NotRunning) {
        // A polite end comes first; kill follows only after five seconds without one.
        scheduler->process.terminate();
        if (!scheduler->process.waitForFinished(5000)) scheduler->process.kill();
        scheduler->process.waitForFinished();
        qputenv("CUPS_SERVER", scheduler->serverBefore);
    }
    scheduler.reset();
}

void PrivateCupsTest::SetUp() {
    if (!scheduler->unusable.isEmpty()) GTEST_SKIP() << scheduler->unusable.toStdString();
    ASSERT_TRUE(folder_.isValid());
    OpenFolder(folder_.path());
    OpenFolder(folder_.path() + QStringLiteral("/program-tmp"));
    tmpBefore_ = qgetenv("TMPDIR");
    // Each test gets an empty folder for temporary files, so TemporaryFiles shows just what was
    // left there during that test.
    qputenv("TMPDIR", (folder_.path() + QStringLiteral("/program-tmp")).toLocal8Bit());

    // A PDF "printer" from cups-filters, its default paper changed.
    queue_ = QStringLiteral("tarnwick-test-%1").arg(++scheduler->queues);
    output_ = folder_.path() + QStringLiteral("/printout.pdf");
    QProcess lpadmin;
    // After -p, the -E option enables the queue and lets it accept jobs.
    lpadmin.start(Program(QStringLiteral("lpadmin")),
                  {QStringLiteral("-p"), queue_, QStringLiteral("-E"), QStringLiteral("-v"),
                   QStringLiteral("file://") + output_, QStringLiteral("-m"),
                   QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd"),
                   QStringLiteral("-o"), QStringLiteral("PageSize=") + QString::fromUtf8(Paper)});
    if (!lpadmin.waitForFinished() || lpadmin.exitCode() != 0)
        GTEST_SKIP() << "no PDF queue can be made: "
                     << lpadmin.readAllStandardError().toStdString();
    (void)Cups(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue_});
    if (QPrinterInfo::defaultPrinter().printerName() != queue_)
        GTEST_SKIP() << "this process asked another printing system before; run the test alone";
}

void PrivateCupsTest::TearDown() {
    // A null value means the variable was not set, which differs from being set but empty.
    if (tmpBefore_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpBefore_);
}

// As a static helper it serves the queries below: a command that fails is recorded as a test
// failure and gives an empty string.
QString PrivateCupsTest::Cups(const QString& command, const QStringList& arguments) {
    QProcess process;
    process.start(Program(command), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << command.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList PrivateCupsTest::Jobs() const {
    // "-W all" lists finished jobs too, which the scheduler remembers because of
    // PreserveJobHistory.
    return Cups(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue_})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Without -W, lpstat lists only jobs not yet finished, so an empty answer ends the wait. It asks
// up to 300 times with 100 ms between, which is at least 30 seconds before it returns false.
bool PrivateCupsTest::AllJobsDone() const {
    for (int i = 0; i < 300; ++i) {
        if (Cups(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue_}).trimmed().isEmpty())
            return true;
        QThread::msleep(100);
    }
    return false;
}

QStringList PrivateCupsTest::TemporaryFiles() const {
    // Hidden files are listed too, while folders are left out.
    return QDir(folder_.path() + QStringLiteral("/program-tmp"))
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace tarnwick::test
