// The start-up with a Ledgerly of 100,000 rows, as a user makes it: "Go!" on
// the opening screen, the Ledgerly chosen in the "Open Database" dialog, the
// first connection (the large-Ledgerly branch: no validity pass) and the main
// window shown with its advice; and the listing grid's first paint afterwards.

#include "platform/Application.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "workbench/frmMain.h"

#include <benchmark/benchmark.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

constexpr int RowCount = 100'000;

void Exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error);
}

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
                             .filePath(QStringLiteral("../data/newdata.sql")));
        if (!schemaFile.open(QIODevice::ReadOnly))
            qFatal("no schema at %s", qPrintable(schemaFile.fileName()));
        const QString schema = QString::fromUtf8(schemaFile.readAll());
        MakeDatabase(root.filePath(QStringLiteral("KVT/newdata.mdb")), schema, 0);
        MakeDatabase(root.filePath(QStringLiteral("KVT/DATA/BIG.MDB")), schema, RowCount);
    }
};

Drive& TheDrive() {
    static Drive drive;
    return drive;
}

// The user's answers: "Go!", the large Ledgerly, and OK to the advice it brings.
void ScriptTheStart() {
    vb::DialogScript::DriveForm(QStringLiteral("frmSplash1"), [](QWidget& screen) {
        screen.findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
    });
    vb::DialogScript::ChooseFile(QStringLiteral("C:\\KVT\\DATA\\BIG.MDB"));
    vb::DialogScript::Answer(vb::vbOK, QStringLiteral("Check for Validity"));
}

frmMain& StartAndShow() {
    ScriptTheStart();
    frmMain& main = vb::Forms::Get<frmMain>();
    main.Show();
    return main;
}

void CloseProgram() {
    vb::Forms::UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vb::DialogScript::Reset();
}

void BM_StartUpToTheShownMainWindow(benchmark::State& state) {
    TheDrive();
    for (auto _ : state) {
        frmMain& main = StartAndShow();
        benchmark::DoNotOptimize(main.isVisible());
        state.PauseTiming();
        CloseProgram();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_StartUpToTheShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridFirstPaint(benchmark::State& state) {
    TheDrive();
    for (auto _ : state) {
        state.PauseTiming();
        frmMain& main = StartAndShow();
        state.ResumeTiming();
        const QImage painted = main.tdbgData->grab().toImage();
        benchmark::DoNotOptimize(painted.bits());
        state.PauseTiming();
        CloseProgram();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vb::Application app(argc, argv);
    vb::DialogScript::Start(
        [](const QString& what) { qFatal("unexpected: %s", qPrintable(what)); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
