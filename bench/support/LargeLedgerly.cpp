/*
 * Prepares the files and the program start that the large benchmarks run on: a temporary folder
 * acting as drive C, with an INI file, an empty template and Ledgerlys filled by a single
 * recursive SQL statement. One static Drive is built on first use and shared for the rest of the
 * process. Its constructor sets the environment variable for the drive, so the functions that work
 * on this drive fetch it before they convert paths or open the main window.
 */
#include "LargeLedgerly.h"

#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/WinPath.h"
#include "workbench/frmMain.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <sqlite3.h>

namespace tarnwick::bench {

namespace {

void Exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    // qFatal ends the process, so code after Exec can rely on the statement having succeeded.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error);
}

} // namespace

void MakeDatabase(const QString& host, const QString& schema, int rows) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    Exec(db, schema);
    // SELECT 0 yields a row whatever the limit, hence the guard for an empty table. With rows - 1
    // as the limit, rows = 3 gives i = 0, 1 and 2. Street addresses repeat after 9973 rows, but
    // the key also ends in i and stays distinct. Row 15 gets 2011-04-16 for its three dates.
    if (rows > 0)
        Exec(db, QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, SELLINGPR, SALEDATE, "
                     "ORIGLISTPRICE, ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, SELECTED) "
                     "SELECT (i % 9973) || ' ELM ST UNIT ' || i, (i % 9973) || ' Elm St', "
                     "'Springfield', 'IL', '62701', 100000 + i, "
                     "printf('20%02d-%02d-%02d', 10 + i % 14, 1 + i % 12, 1 + i % 28), "
                     "110000 + i, printf('20%02d-%02d-%02d', 10 + i % 14, 1 + i % 12, 1 + i % 28), "
                     "105000 + i, printf('20%02d-%02d-%02d', 10 + i % 14, 1 + i % 12, 1 + i % 28), "
                     "CASE i % 4 WHEN 0 THEN '0' WHEN 1 THEN '1' WHEN 2 THEN '2' ELSE '3' END "
                     "FROM n;")
                     .arg(rows - 1));
    sqlite3_close(db);
}

const QString& LedgerlySchema() {
    static const QString schema = [] {
        // Located from this source file's compile-time path, so a run needs the source tree in
        // place. The text is read once and kept.
        QFile file(QFileInfo(QString::fromUtf8(__FILE__))
                       .dir()
                       .filePath(QStringLiteral("../../data/newdata.sql")));
        if (!file.open(QIODevice::ReadOnly)) qFatal("no schema at %s", qPrintable(file.fileName()));
        return QString::fromUtf8(file.readAll());
    }();
    return schema;
}

QString NewEmptyLedgerly(const QString& host) {
    // SQLite opens an existing file as it stands, so a leftover one would still hold its old
    // tables when the schema runs.
    QFile::remove(host);
    MakeDatabase(host, LedgerlySchema(), 0);
    return vb::ToWindows(host);
}

namespace {

// A working install with the large Ledgerly, laid out once.
struct Drive {
    // Removed with its contents when the static Drive is destroyed at exit.
    QTemporaryDir folder;
    QString schema;

    Drive() {
        qputenv("TARNWICK_DRIVE_C", folder.path().toUtf8());
        // The process id keeps the name different between benchmark processes running at the same
        // time.
        qputenv("TARNWICK_INSTANCE_NAME",
                QByteArray("tarnwick-bench-") +
                    QByteArray::number(QCoreApplication::applicationPid()));
        QDir root(folder.path());
        root.mkpath(QStringLiteral("WINDOWS/SYSTEM32"));
        root.mkpath(QStringLiteral("KVT/DATA"));
        root.mkpath(QStringLiteral("Appraise"));
        QFile ini(root.filePath(QStringLiteral("Appraise/KVT.INI")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[DIRECTORIES]\r\nAPPDIR=C:\\KVT\r\nDATADIR=C:\\KVT\\DATA\r\nDATAFILE=KVT.MDB\r\n"
                  "TABLE=COMPS\r\nCURRDATADIR=C:\\KVT\\DATA\r\nCURRLEDGERLY=BIG.MDB\r\n[CONFIG]\r\n"
                  "MDBFILEPATH=0\r\nLAUNCHQEL=0\r\nADDZEROES=1\r\n500REC=1\r\n");
        ini.close();

        schema = LedgerlySchema();
        MakeDatabase(root.filePath(QStringLiteral("KVT/newdata.mdb")), schema, 0);
        MakeDatabase(root.filePath(QStringLiteral("KVT/DATA/BIG.MDB")), schema, RowCount);
    }
};

Drive& TheDrive() {
    // Built on the first call only; that call bears the cost of filling BIG.MDB, so make it
    // outside timed code.
    static Drive drive;
    return drive;
}

// Row i's listing state is i % 4: 0 sold, 1 active, 2 under contract, 3
// cancelled. Every date lies before 6/15/2024 and after the original list
// date, and every sale within the year, so the validity pass keeps each mark.
void WriteValidLedgerly(const QString& host, const QString& schema, int rows) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    Exec(db, schema);
    // Each listing date lies further back than the days later added to it: at least 30 against at
    // most 29 for a sale, 40 against 39 for a contract or cancellation. Row 4 is sold: listed 34
    // days before 2024-06-15, on 2024-05-12, and sold 4 days later for 145148. Rows in other
    // states get a NULL selling price and 1900-01-01 for dates that don't apply. As there is no
    // guard for an empty table, rows must be at least 1.
    Exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
                 "d(i, state, listed) AS (SELECT i, i % 4, date('2024-06-15', '-' || "
                 "CASE i % 4 WHEN 0 THEN 30 + i % 300 WHEN 1 THEN i % 360 ELSE 40 + i % 300 END "
                 "|| ' day') FROM n) "
                 "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, SELLINGPR, SALEDATE, "
                 "ORIGLISTPRICE, ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, CONTRACTDATE, "
                 "LISTCANCELDATE, SELECTED) "
                 "SELECT (i % 9973) || ' OAK ST UNIT ' || i, (i % 9973) || ' Oak St', "
                 "'Springfield', 'IL', '62701', "
                 "CASE state WHEN 0 THEN 145000 + (i * 37) % 200000 END, "
                 "CASE state WHEN 0 THEN date(listed, '+' || (i % 30) || ' day') "
                 "ELSE '1900-01-01' END, "
                 "150000 + (i * 37) % 200000, listed, 148000 + (i * 37) % 200000, listed, "
                 "CASE state WHEN 2 THEN date(listed, '+' || (i % 40) || ' day') "
                 "ELSE '1900-01-01' END, "
                 "CASE state WHEN 3 THEN date(listed, '+' || (i % 40) || ' day') "
                 "ELSE '1900-01-01' END, "
                 "CASE i % 2 WHEN 0 THEN '1' ELSE '3' END "
                 "FROM d;")
                 .arg(rows - 1));
    sqlite3_close(db);
}

} // namespace

void LayOutLargeDrive() {
    TheDrive();
}

void MakeValidLedgerly(const QString& path, int rows) {
    // Comes before ToHost because building the drive sets the variable that says where C: lies.
    Drive& drive = TheDrive();
    const QString host = vb::ToHost(path);
    QFile::remove(host);
    WriteValidLedgerly(host, drive.schema, rows);
}

void LayOutValidLedgerly() {
    // The static makes the file once per process; later calls leave it as earlier benchmarks left
    // it.
    static const bool made = [] {
        Drive& drive = TheDrive();
        WriteValidLedgerly(QDir(drive.folder.path()).filePath(QStringLiteral("KVT/DATA/VALID.MDB")),
                           drive.schema, RowCount);
        return true;
    }();
    (void)made;
}

// Queues the answers for one start, so call it before the main form is created, and again for each
// further start.
void ScriptTheStart() {
    vb::DialogScript::DriveForm(QStringLiteral("frmSplash1"), [](QWidget& screen) {
        screen.findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
    });
    vb::DialogScript::ChooseFile(QStringLiteral("C:\\KVT\\DATA\\BIG.MDB"));
    vb::DialogScript::Answer(vb::vbOK, QStringLiteral("Check for Validity"));
}

frmMain& StartOnLargeLedgerly() {
    // A window that is already loaded is returned as it stands, with whatever Ledgerly and record
    // an earlier benchmark left in it.
    if (frmMain* started = vb::Forms::Find<frmMain>()) return *started;
    LayOutLargeDrive();
    ScriptTheStart();
    frmMain& main = vb::Forms::Get<frmMain>();
    main.Show();
    return main;
}

} // namespace tarnwick::bench
