#include "LargeLedgerly.h"

#include "platform/DialogScript.h"
#include "platform/MsgBox.h"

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
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error);
}

} // namespace

void MakeDatabase(const QString& host, const QString& schema, int rows) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    Exec(db, schema);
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

namespace {

// A working install with the large Ledgerly, laid out once.
struct Drive {
    QTemporaryDir folder;

    Drive() {
        qputenv("TARNWICK_DRIVE_C", folder.path().toUtf8());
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

        QFile schemaFile(QFileInfo(QString::fromUtf8(__FILE__))
                             .dir()
                             .filePath(QStringLiteral("../../data/newdata.sql")));
        if (!schemaFile.open(QIODevice::ReadOnly))
            qFatal("no schema at %s", qPrintable(schemaFile.fileName()));
        const QString schema = QString::fromUtf8(schemaFile.readAll());
        MakeDatabase(root.filePath(QStringLiteral("KVT/newdata.mdb")), schema, 0);
        MakeDatabase(root.filePath(QStringLiteral("KVT/DATA/BIG.MDB")), schema, RowCount);
    }
};

} // namespace

void LayOutLargeDrive() {
    static Drive drive;
}

void ScriptTheStart() {
    vb::DialogScript::DriveForm(QStringLiteral("frmSplash1"), [](QWidget& screen) {
        screen.findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
    });
    vb::DialogScript::ChooseFile(QStringLiteral("C:\\KVT\\DATA\\BIG.MDB"));
    vb::DialogScript::Answer(vb::vbOK, QStringLiteral("Check for Validity"));
}

} // namespace tarnwick::bench
