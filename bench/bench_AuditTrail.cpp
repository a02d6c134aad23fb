// The audit-trail transfer over a Ledgerly of 100,000 rows in the started
// main window, into the stand-in appraisal program running as its own
// process: "A&udit Trail" clicked, addendum A chosen and "Transfer" pressed,
// until the click returns. That is the window's load (the report, its forms
// and what each addendum holds, asked of the stand-in), the two walks over
// every record, and the title and the two pages poked.
//
// The Ledgerly is the heaviest case for the walks: 72 listings and 71
// comparable sales spread evenly over it, so both walks read nearly every
// record before the pages fill; among the other records half are marked for
// the trail but sold too long ago, so the sale test runs on them too.

#include "common/modADO.h"
#include "link/frmText.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TabControl.h"
#include "platform/WinPath.h"
#include "support/LargeLedgerly.h"
#include "support/Measure.h"
#include "support/SqliteBaseline.h"
#include "support/StandIn.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/MainRecords.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <sqlite3.h>

namespace {

using tarnwick::bench::RowCount;
using Clock = std::chrono::steady_clock;

const QString Report = QStringLiteral("C:\\QEL\\REPORTS\\SAMPLE.ZAP");
const QString DataFolder = QStringLiteral("C:\\KVT\\DATA\\");
const QString AuditLedgerly = QStringLiteral("AUDIT.MDB");

// Row i: a listing when i % 1400 is 0, a sale of 3/1/2024 when it is 700;
// every other row sold in 2020, marked "0" to "3" in turn.
void MakeAuditLedgerly() {
    const QString host = vb::ToHost(DataFolder + AuditLedgerly);
    QFile::remove(host);
    if (!QFile::copy(vb::ToHost(QStringLiteral("C:\\KVT\\newdata.mdb")), host))
        qFatal("cannot copy the template to %s", qPrintable(host));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    const QString sql =
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, "
            "ORIGLISTPRICE, LASTLISTDATE, LASTLISTPRICE, CONTRACTDATE, SALEDATE, SELLINGPR, "
            "SELECTED) "
            "SELECT printf('%06d ELM ST', i), i || ' Elm St', 'Springfield', 'IL', '62701', "
            "'2020-01-02', 150000 + i, '2020-02-03', 149000 + i, "
            "CASE i % 1400 WHEN 700 THEN '2024-02-15' ELSE '1900-01-01' END, "
            "CASE i % 1400 WHEN 0 THEN '1900-01-01' WHEN 700 THEN '2024-03-01' "
            "ELSE '2020-03-01' END, "
            "CASE i % 1400 WHEN 0 THEN NULL ELSE 250000 + i END, "
            "CASE i % 1400 WHEN 0 THEN '1' WHEN 700 THEN '3' ELSE CAST(i % 4 AS TEXT) END "
            "FROM n;")
            .arg(RowCount - 1);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error);
    sqlite3_close(db);
}

// The started main window connected to the audit Ledgerly, as the start-up connects one.
frmMain& Start() {
    static frmMain* started = [] {
        frmMain& main = tarnwick::bench::StartOnLargeLedgerly();
        MakeAuditLedgerly();
        CurrDataDir = DataFolder;
        CurrLedgerly = AuditLedgerly;
        TableName = QStringLiteral("COMPS");
        for (vb::DataControl* control : {main.adoLedgerly, main.adoSQL}) {
            QString fields = MainSelectList;
            QString clause = QStringLiteral("ORDER BY CENTRALKEY");
            AdoConnectSelect(*control, CurrDataDir, CurrLedgerly, TableName, fields, clause);
        }
        CurrentKey.clear();
        SetRecordButtons();
        // The calculation tab, where the button is, opens once the records were checked.
        main.tdgViewer->setTabEnabled(1, true);
        if (main.adoLedgerly->recordset().RecordCount() != RowCount)
            qFatal("the audit Ledgerly holds %d records",
                   main.adoLedgerly->recordset().RecordCount());
        return &main;
    }();
    return *started;
}

tarnwick::bench::StandIn& TheStandIn() {
    static tarnwick::bench::StandIn standIn(
        QStringLiteral(TARNWICK_QEL_EXE),
        {{"reports",
          QJsonArray{QJsonObject{{"name", Report}, {"listForms", "1004MC,OFFSCRN,Text,TextB,"}}}}});
    return standIn;
}

// SQLite's own statements reading what the two walks read: the listings,
// then the sales of the year before the effective date, in key order.
double SqliteWalksSeconds(const QString& path) {
    using tarnwick::bench::SqliteReadSeconds;
    const QString fields = QStringLiteral(
        "SELECT ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, ORIGLISTPRICE, LASTLISTDATE, "
        "LASTLISTPRICE, CONTRACTDATE, LISTCANCELDATE, SALEDATE, SELLINGPR FROM COMPS "
        "WHERE trim(SELECTED) IN ('1', '3') AND ");
    return SqliteReadSeconds(path, fields + QStringLiteral("coalesce(SALEDATE, '1900-01-01') = "
                                                           "'1900-01-01' ORDER BY CENTRALKEY")) +
           SqliteReadSeconds(path, fields + QStringLiteral("SALEDATE > '2023-07-01' AND "
                                                           "SALEDATE <= '2024-06-30' ORDER BY "
                                                           "CENTRALKEY"));
}

double MedianOfThree(const QString& path) {
    double times[] = {SqliteWalksSeconds(path), SqliteWalksSeconds(path), SqliteWalksSeconds(path)};
    std::sort(std::begin(times), std::end(times));
    return times[1];
}

void BM_AuditTrailTransferOver100000Records(benchmark::State& state) {
    frmMain& main = Start();
    TheStandIn();
    EffectiveDate = vb::Date::FromYMD(2024, 6, 30);
    double total = 0;
    for (auto _ : state) {
        vb::DialogScript::DriveForm(QStringLiteral("frmText"), [](QWidget& window) {
            auto& text = static_cast<frmText&>(window);
            if (!text.optText[0]->isEnabled()) qFatal("addendum A cannot be chosen");
            text.optText[0]->setValue(true);
            text.cmdTransfer->click();
            if (text.IsLoaded()) qFatal("the transfer did not arrive");
        });
        const Clock::time_point clicked = Clock::now();
        main.cmdTransferAudit->click();
        const double seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        if (vb::DialogScript::Pending() != 0)
            qFatal("the window did not open (%d answers left, button %s)",
                   vb::DialogScript::Pending(),
                   main.cmdTransferAudit->isEnabled() ? "enabled" : "disabled");
        state.SetIterationTime(seconds);
        total += seconds;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (main.adoLedgerly->recordset().AbsolutePosition() != 1)
        qFatal("the main window is not back on its first record");
    state.counters["s"] = total / static_cast<double>(state.iterations());
    state.counters["x SQLite"] =
        total / static_cast<double>(state.iterations()) / MedianOfThree(DataFolder + AuditLedgerly);
}
BENCHMARK(BM_AuditTrailTransferOver100000Records)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
