// A Ledgerly of 100,000 rows: opened through a data control with the main
// window's selection, walked reading eight fields per row (directly and
// through the program's field readers), and written one field per row
// through the record set (each move saves the row), beside SQLite's own
// speed for the same row-by-row updates.

#include "common/modADO.h"
#include "platform/Application.h"
#include "platform/DataControl.h"
#include "platform/Recordset.h"
#include "support/LargeLedgerly.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// This is both the number of rows inserted and the count each iteration reports as its items, so
// every rate here comes out in rows per second.
constexpr int RowCount = 100'000;

const char* const MainSelection = "SELECT CENTRALKEY, ADDRESS, ADDRESS2, CITY, ST, ZIP, SELLINGPR, "
                                  "PRICEFLD, SALEDATE, ORIGLISTPRICE, "
                                  "ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, CONTRACTDATE, "
                                  "LISTCANCELDATE, SELECTED, LISTINGDOM, "
                                  "OTHERAREA2 FROM COMPS ORDER BY CENTRALKEY";

// All eight are columns of MainSelection and are filled for every inserted row. The walk through
// the program's readers names the same fields in the same order, so a change here belongs there
// too if the two are to stay comparable.
const char* const EightFields[] = {"CENTRALKEY",   "SELLINGPR",     "SALEDATE",     "ORIGLISTPRICE",
                                   "ORIGLISTDATE", "LASTLISTPRICE", "LASTLISTDATE", "SELECTED"};

// Runs one or more statements whose rows are not wanted. A failure ends the process with SQLite's
// message, so callers need no check.
void Exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        qFatal("%s", error);
    }
}

// The drive and the Ledgerly, made once: the template's schema and 100,000 listings.
struct Ledgerly {
    QTemporaryDir drive;
    QString host;

    Ledgerly() {
        // Set before anything is opened by a C: path, so that the C:\KVT\DATA\BENCH.MDB in Connect
        // and the host path below name the same file.
        qputenv("TARNWICK_DRIVE_C", drive.path().toUtf8());
        QDir(drive.path()).mkpath(QStringLiteral("KVT/DATA"));
        host = drive.path() + QStringLiteral("/KVT/DATA/BENCH.MDB");
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(host).constData(), &db);
        Exec(db, tarnwick::bench::LedgerlySchema());
        // One transaction around all the inserts; without it each row would be committed on its
        // own and the set-up would take far longer.
        Exec(db, QStringLiteral("BEGIN"));
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, SELLINGPR, SALEDATE, "
            "ORIGLISTPRICE, ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, SELECTED) "
            "VALUES (?,?,'Springfield','IL','62701',?,?,?,?,?,?,?)",
            -1, &insert, nullptr);
        for (int i = 0; i < RowCount; ++i) {
            // The unit number keeps every key distinct, while the remainder makes the street
            // numbers start over: row 9973 is "0 ELM ST UNIT 9973". The key also serves as the
            // address.
            const QByteArray key =
                QStringLiteral("%1 ELM ST UNIT %2").arg(i % 9973).arg(i).toUtf8();
            // Row 13 gives "2023-02-14": year 10 + 13, month 1 + 13 % 12, day 1 + 13 % 28. Days
            // stop at 28, so the date exists in every month.
            const QByteArray date = QStringLiteral("20%1-%2-%3")
                                        .arg(10 + i % 14)
                                        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            // SQLite takes its own copy, because key and date are destroyed at the end of each
            // turn while the statement keeps its bindings. The literals bound to SELECTED need no
            // copy.
            sqlite3_bind_text(insert, 1, key.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, key.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, 100000 + i);
            sqlite3_bind_text(insert, 4, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 5, 110000 + i);
            sqlite3_bind_text(insert, 6, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 7, 105000 + i);
            sqlite3_bind_text(insert, 8, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 9, i % 2 ? "1" : "0", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            // The statement must be reset before the next row can be bound to it.
            sqlite3_reset(insert);
        }
        // Finalized before the close, since sqlite3_close refuses a connection that still has
        // statements.
        sqlite3_finalize(insert);
        Exec(db, QStringLiteral("COMMIT"));
        sqlite3_close(db);
    }
};

// Built on the first call and shared by all the benchmarks, so marks written to SELECTED by one
// remain for those that run after it.
Ledgerly& TheLedgerly() {
    static Ledgerly ledgerly;
    return ledgerly;
}

void Connect(vb::DataControl& control) {
    TheLedgerly();
    control.ConnectionString =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\KVT\\DATA\\BENCH.MDB;"
                       "Mode=ReadWrite|Share Deny None;Persist Security Info=False;");
    control.RecordSource = QString::fromLatin1(MainSelection);
    control.Refresh();
}

// One control is connected again in each iteration, and the row count is asked for within the
// timed part.
void BM_OpenThroughDataControl(benchmark::State& state) {
    TheLedgerly(); // made before the clock runs
    vb::DataControl control(nullptr, QStringLiteral("adoLedgerly"));
    for (auto _ : state) {
        Connect(control);
        benchmark::DoNotOptimize(control.recordset().RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_OpenThroughDataControl)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WalkReadingEightFields(benchmark::State& state) {
    vb::DataControl control(nullptr, QStringLiteral("adoLedgerly"));
    Connect(control);
    vb::Recordset& rows = control.recordset();
    // The names are converted once, outside the timed loop, so the walk pays for looking fields up
    // but not for building their names.
    const QStringList fields(std::begin(EightFields), std::end(EightFields));
    for (auto _ : state) {
        double sum = 0;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            for (const QString& field : fields) {
                const vb::Variant value = rows.Fields(field).Value();
                // Nulls and texts are fetched but not added; the sum is there only to keep the
                // reads from being optimized away.
                if (!value.IsNull() && value.type() != vb::Variant::Type::Text)
                    sum += value.Number();
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_WalkReadingEightFields)->Unit(benchmark::kMillisecond)->Iterations(5);

// The walk as the validity pass makes it: through the program's readers.
void BM_WalkReadingEightFieldsThroughReaders(benchmark::State& state) {
    vb::DataControl control(nullptr, QStringLiteral("adoLedgerly"));
    Connect(control);
    // A reference to the control's own record set: the readers below are given the control, so
    // moving through rows is what brings them to the next row.
    vb::Recordset& rows = control.recordset();
    for (auto _ : state) {
        double sum = 0;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            sum += adogetfield(control, QStringLiteral("CENTRALKEY")).size();
            sum += adogetfieldDouble(control, QStringLiteral("SELLINGPR"));
            sum += adogetfieldDate(control, QStringLiteral("SALEDATE")).Serial();
            sum += adogetfieldDouble(control, QStringLiteral("ORIGLISTPRICE"));
            sum += adogetfieldDate(control, QStringLiteral("ORIGLISTDATE")).Serial();
            sum += adogetfieldDouble(control, QStringLiteral("LASTLISTPRICE"));
            sum += adogetfieldDate(control, QStringLiteral("LASTLISTDATE")).Serial();
            sum += adogetfield(control, QStringLiteral("SELECTED")).size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_WalkReadingEightFieldsThroughReaders)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteOneFieldPerRow(benchmark::State& state) {
    vb::DataControl control(nullptr, QStringLiteral("adoLedgerly"));
    Connect(control);
    vb::Recordset& rows = control.recordset();
    int pass = 0;
    for (auto _ : state) {
        // Passes write "2", "1", "2" in turn. Fresh rows hold "0" or "1", so each pass changes
        // every row instead of storing the value already there.
        const vb::Variant mark(++pass % 2 ? "2" : "1");
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            rows.Fields(QStringLiteral("SELECTED")) = mark;
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_WriteOneFieldPerRow)->Unit(benchmark::kMillisecond)->Iterations(3);

// SQLite's own speed for the same writes: one prepared UPDATE by rowid per
// row, each its own transaction, on a connection set up as the platform's.
void BM_SqliteOwnRowByRowUpdates(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(TheLedgerly().host).constData(), &db);
    Exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    Exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    // Collected before the clock runs, in the key order the record set walks, so both write
    // benchmarks visit the rows in the same sequence.
    QList<qint64> rowids;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM COMPS ORDER BY CENTRALKEY", -1, &read, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW)
        rowids << sqlite3_column_int64(read, 0);
    sqlite3_finalize(read);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE \"COMPS\" SET \"SELECTED\"=? WHERE rowid=?", -1, &update,
                       nullptr);
    int pass = 0;
    for (auto _ : state) {
        const char* mark = ++pass % 2 ? "2" : "1";
        // No BEGIN is issued, so each step commits by itself, and with synchronous at FULL each
        // commit waits for its sync.
        for (const qint64 rowid : rowids) {
            sqlite3_bind_text(update, 1, mark, -1, SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, rowid);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_SqliteOwnRowByRowUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
