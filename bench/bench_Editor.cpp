// The record editor over a Ledgerly of 100,000 rows in the started main
// window, as the user works it. The round trip: "&Edit" clicked with a key
// in the key box until the editor is up (its Load, with its two record sets
// read and one validity pass, and its Activate), then "&OK" after a new sale
// price was typed, until the main window is back on the record (the save,
// the editor's Unload, and the two validity passes after it). With the
// dialogs scripted, the editor's modal Show calls the drive at once: "up" is
// the start of the drive, "back" the return of the click on "&Edit".
// And with 5,000, 100,000 and 1,000,000 remembered cities: "&Edit" clicked
// until the editor is up, and a keystroke in the city box, one that makes a
// city to remember (the list grows with each) and one that makes a city
// already remembered.

#include "common/modINI.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/Recordset.h"
#include "platform/TextBox.h"
#include "platform/WinPath.h"
#include "support/LargeLedgerly.h"
#include "support/Measure.h"
#include "support/SqliteBaseline.h"
#include "workbench/frmEdit.h"
#include "workbench/frmMain.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTest>
#include <QThread>
#include <vector>

namespace {

using tarnwick::bench::RowCount;
using tarnwick::bench::SecondsSince;
using Clock = std::chrono::steady_clock;

constexpr int CitiesOfAFewYears = 5000;
constexpr int CitiesOfManyYears = 100000;
constexpr int CitiesOfAMillion = 1000000;
// The last remembered city, the one a search of the list meets last.
const QString LastCity = QStringLiteral("Waco");
const QString LastState = QStringLiteral("TX");
const QString LastZip = QStringLiteral("76701");

QString LedgerlyPath(frmMain& main) {
    return vb::DataSourceOf(main.adoLedgerly->ConnectionString);
}

// The key of the record in the middle of the Ledgerly, typed into the key box.
QString TypeMiddleKey(frmMain& main) {
    vb::Recordset& set = main.adoLedgerly->recordset();
    const QString key =
        set.ValueAt(RowCount / 2, set.FieldIndex(QStringLiteral("CENTRALKEY"))).Text();
    main.txtCentralKey->setText(key);
    if (!main.cmdEdit->isEnabled()) qFatal("'%s' does not enable Edit", qPrintable(key));
    return key;
}

// The editor's window deleted as the event loop deletes it.
void LetGo() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RequireAllScriptedAnswersTaken() {
    if (vb::DialogScript::Pending() != 0)
        qFatal("the editor did not open: %d scripted answers left", vb::DialogScript::Pending());
}

QString StoredSalePrice(frmMain& main, const QString& key) {
    return tarnwick::bench::RunSqlite3(
        {vb::ToHost(LedgerlyPath(main)),
         QStringLiteral("SELECT SELLINGPR FROM COMPS WHERE CENTRALKEY='%1'")
             .arg(QString(key).replace(QLatin1Char('\''), QStringLiteral("''")))});
}

// How long the program's whole reading of the settings file took when the
// cities were last laid out: the reading at its start, or after another
// program wrote the file.
double WholeReadingSeconds = 0;

// [CITIES] of the settings file holds CITY1 to CITY<count>, "Waco, TX  76701"
// last, in place of the cities remembered so far. Written as another program
// writes it, left to settle as a file written before the start, and read
// whole as the program reads it at its start.
void RememberCities(int count) {
    static int remembered = 0;
    if (remembered == count) return;
    INIDeleteSection(IniFile, QStringLiteral("CITIES"));
    QFile ini(vb::ToHost(IniFile));
    if (!ini.open(QIODevice::Append)) qFatal("cannot add to %s", qPrintable(ini.fileName()));
    const char* const states[] = {"TX", "IL", "CA", "NY", "FL", "OH", "GA", "WA"};
    QByteArray section = "[CITIES]\r\n";
    for (int number = 1; number < count; ++number)
        section += QStringLiteral("CITY%1=Town %2, %3  %4\r\n")
                       .arg(number)
                       .arg(number, 7, 10, QLatin1Char('0'))
                       .arg(QLatin1String(states[number % std::size(states)]))
                       .arg(10000 + number % 89999, 5, 10, QLatin1Char('0'))
                       .toLatin1();
    section += QStringLiteral("CITY%1=%2, %3  %4\r\n")
                   .arg(count)
                   .arg(LastCity, LastState, LastZip)
                   .toLatin1();
    if (ini.write(section) != section.size()) qFatal("cannot write %s", qPrintable(ini.fileName()));
    ini.close();
    QThread::sleep(3);
    const auto start = Clock::now();
    INIRead(IniFile, QStringLiteral("CITIES"), QStringLiteral("CITY1"), {});
    WholeReadingSeconds = SecondsSince(start);
    remembered = count;
}

// The started main window with the large Ledgerly, and the remembered
// cities a user of some years has: opening the editor looks its city up.
frmMain& Start(int cities) {
    frmMain& main = tarnwick::bench::StartOnLargeLedgerly();
    RememberCities(cities);
    return main;
}

// ---- The round trip ----

// The median of three timings of a baseline.
double MedianOfThree(const std::function<double()>& timed) {
    double times[] = {timed(), timed(), timed()};
    std::sort(std::begin(times), std::end(times));
    return times[1];
}

// SQLite's own statements doing the work of the way in: the record in work
// read with every field, and one pass.
double SqliteWayInSeconds(const QString& path, const QString& key) {
    using namespace tarnwick::bench;
    return SqliteReadSeconds(
               path, QStringLiteral("SELECT rowid, * FROM COMPS WHERE "
                                    "CENTRALKEY = '%1'")
                         .arg(QString(key).replace(QLatin1Char('\''), QStringLiteral("''")))) +
           SqliteOwnPassSeconds(path);
}

// And of the way back: the row saved, the main window's two record sets read
// twice (on the editor's Unload and after it) and two passes.
double SqliteWayBackSeconds(const QString& path, const QString& key) {
    using namespace tarnwick::bench;
    const QString mainSelection = QStringLiteral(
        "SELECT rowid, CENTRALKEY, ADDRESS, ADDRESS2, CITY, ST, ZIP, SELLINGPR, PRICEFLD, "
        "SALEDATE, ORIGLISTPRICE, ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, CONTRACTDATE, "
        "LISTCANCELDATE, SELECTED, LISTINGDOM, OTHERAREA2 FROM COMPS ORDER BY CENTRALKEY");
    double seconds = SqliteWriteSeconds(
        path, QStringLiteral("UPDATE COMPS SET SELLINGPR = SELLINGPR, PRICEFLD = PRICEFLD WHERE "
                             "CENTRALKEY = '%1'")
                  .arg(QString(key).replace(QLatin1Char('\''), QStringLiteral("''"))));
    for (int read = 0; read < 4; ++read)
        seconds += SqliteReadSeconds(path, mainSelection);
    return seconds + 2 * SqliteOwnPassSeconds(path);
}

void BM_EditRoundTripOver100000Records(benchmark::State& state) {
    frmMain& main = Start(CitiesOfAFewYears);
    const QString key = TypeMiddleKey(main);
    double wayIn = 0;
    double wayBack = 0;
    QString typedPrice;
    int round = 0;
    for (auto _ : state) {
        typedPrice = QString::number(200000 + round++);
        Clock::time_point clicked, up, okClicked;
        vb::DialogScript::DriveForm(QStringLiteral("frmEdit"), [&](QWidget& window) {
            up = Clock::now();
            auto& editor = static_cast<frmEdit&>(window);
            editor.txtSellingPr->selectAll();
            QTest::keyClicks(editor.txtSellingPr, typedPrice);
            okClicked = Clock::now();
            QTest::mouseClick(editor.cmdOK, Qt::LeftButton);
        });
        clicked = Clock::now();
        QTest::mouseClick(main.cmdEdit, Qt::LeftButton);
        const Clock::time_point back = Clock::now();
        RequireAllScriptedAnswersTaken();
        const double in = std::chrono::duration<double>(up - clicked).count();
        const double out = std::chrono::duration<double>(back - okClicked).count();
        state.SetIterationTime(in + out);
        wayIn += in;
        wayBack += out;
        LetGo();
    }
    if (vb::Forms::Find<frmEdit>()) qFatal("the editor is still loaded after OK");
    if (main.txtCentralKey->Text() != key)
        qFatal("the main window is not back on '%s'", qPrintable(key));
    if (const QString stored = StoredSalePrice(main, key);
        stored.toDouble() != typedPrice.toDouble())
        qFatal("OK stored %s, not the typed %s", qPrintable(stored), qPrintable(typedPrice));

    const double rounds = static_cast<double>(state.iterations());
    const QString path = LedgerlyPath(main);
    state.counters["in s"] = wayIn / rounds;
    state.counters["back s"] = wayBack / rounds;
    state.counters["in x SQLite"] =
        wayIn / rounds / MedianOfThree([&] { return SqliteWayInSeconds(path, key); });
    state.counters["back x SQLite"] =
        wayBack / rounds / MedianOfThree([&] { return SqliteWayBackSeconds(path, key); });
}
BENCHMARK(BM_EditRoundTripOver100000Records)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// ---- The remembered cities ----

// The baseline: one plain read of the settings file and a parse of every
// line into sections and keys; the median of eleven, in seconds.
double PlainIniParseSeconds(int cities) {
    std::vector<double> times;
    for (int read = 0; read < 11; ++read) {
        const auto start = Clock::now();
        QFile file(vb::ToHost(IniFile));
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(file.fileName()));
        QHash<QString, QHash<QString, QString>> sections;
        QHash<QString, QString>* keys = nullptr;
        for (const QString& line : QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            if (text.startsWith(QLatin1Char('['))) {
                keys = &sections[text.mid(1, text.indexOf(QLatin1Char(']')) - 1).toUpper()];
            } else if (const qsizetype equals = text.indexOf(QLatin1Char('='));
                       equals > 0 && keys) {
                keys->insert(text.left(equals).trimmed().toUpper(), text.mid(equals + 1).trimmed());
            }
        }
        if (!sections.value(QStringLiteral("CITIES"))
                 .contains(QStringLiteral("CITY%1").arg(cities)))
            qFatal("the settings file does not hold the remembered cities");
        times.push_back(SecondsSince(start));
    }
    std::nth_element(times.begin(), times.begin() + 5, times.end());
    return times[5];
}

int RememberedCount() {
    int count = 0;
    QFile file(vb::ToHost(IniFile));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(file.fileName()));
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("CITY")) ++count;
    return count;
}

// "&Edit" clicked until the editor is up, with state.range(0) cities
// remembered. With state.range(1) the record's city is one the editor has
// not seen, stored into the record before each opening (not timed): the
// opening remembers it twice, with its state and then with its ZIP as the
// binding fills the boxes, and fills the list each time. Without, the
// record's city, state and ZIP are remembered already.
void BM_EditOpen(benchmark::State& state) {
    const int cities = static_cast<int>(state.range(0));
    const bool newCity = state.range(1) != 0;
    frmMain& main = Start(cities);
    const QString key = TypeMiddleKey(main);
    const QString quotedKey = QString(key).replace(QLatin1Char('\''), QStringLiteral("''"));
    const int before = RememberedCount();
    double total = 0;
    static int opening = 0; // over the whole run: each opening's city is new
    for (auto _ : state) {
        if (newCity)
            tarnwick::bench::RunSqlite3(
                {vb::ToHost(LedgerlyPath(main)),
                 QStringLiteral("UPDATE COMPS SET CITY = 'Opened %1' WHERE CENTRALKEY = '%2'")
                     .arg(++opening)
                     .arg(quotedKey)});
        Clock::time_point up;
        vb::DialogScript::DriveForm(QStringLiteral("frmEdit"), [&](QWidget& window) {
            up = Clock::now();
            QTest::mouseClick(static_cast<frmEdit&>(window).cmdCancel, Qt::LeftButton);
        });
        const Clock::time_point clicked = Clock::now();
        QTest::mouseClick(main.cmdEdit, Qt::LeftButton);
        RequireAllScriptedAnswersTaken();
        const double in = std::chrono::duration<double>(up - clicked).count();
        state.SetIterationTime(in);
        total += in;
        LetGo();
    }
    const int added = RememberedCount() - before;
    if (newCity ? added != 2 * state.iterations() : added > 2)
        qFatal("the openings remembered %d cities", added);
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["in s"] = mean;
    state.counters["in x SQLite"] =
        mean / MedianOfThree([&] { return SqliteWayInSeconds(LedgerlyPath(main), key); });
    state.counters["whole reading s"] = WholeReadingSeconds;
}

// ---- A keystroke in the city box ----

// Runs `work` with the editor open on the middle record with `cities`
// remembered, its state box holding a valid code and its ZIP box a ZIP;
// Cancel closes it.
void WithEditorOpen(int cities, const std::function<void(frmEdit&)>& work) {
    frmMain& main = Start(cities);
    TypeMiddleKey(main);
    vb::DialogScript::DriveForm(QStringLiteral("frmEdit"), [&](QWidget& window) {
        auto& editor = static_cast<frmEdit&>(window);
        editor.txtState->setText(LastState);
        editor.txtZip->setText(LastZip);
        work(editor);
        QTest::mouseClick(editor.cmdCancel, Qt::LeftButton);
    });
    QTest::mouseClick(main.cmdEdit, Qt::LeftButton);
    RequireAllScriptedAnswersTaken();
    LetGo();
}

// Keystrokes into the city box, their times given to the benchmark.
class Keystrokes {
public:
    Keystrokes(benchmark::State& state, frmEdit& editor) : state_(state), editor_(editor) {}

    void Type(char letter) {
        const auto start = Clock::now();
        QTest::keyClick(editor_.txtCity, letter);
        const double seconds = SecondsSince(start);
        state_.SetIterationTime(seconds);
        total_ += seconds;
    }

    // Their mean time, also against one plain parse of the settings file as
    // it now stands, which holds CITY1 to CITY<listed> at least.
    void Report(int cities, int listed) {
        const double mean = total_ / static_cast<double>(state_.iterations());
        state_.counters["cities"] = cities;
        state_.counters["keystroke ms"] = mean * 1000;
        state_.counters["x INI parse"] = mean / PlainIniParseSeconds(listed);
    }

private:
    benchmark::State& state_;
    frmEdit& editor_;
    double total_ = 0;
};

// Each keystroke makes a new city: a letter added up to the box's 20
// characters, then a new beginning (not timed).
void BM_CityKeystrokeRememberingANewCity(benchmark::State& state) {
    const int cities = static_cast<int>(state.range(0));
    WithEditorOpen(cities, [&](frmEdit& editor) {
        const int before = RememberedCount();
        Keystrokes keystrokes(state, editor);
        int beginning = 0;
        for (auto _ : state) {
            if (editor.txtCity->Text().size() >= editor.txtCity->MaxLength())
                editor.txtCity->setText(QStringLiteral("New %1 ").arg(++beginning));
            keystrokes.Type('a');
        }
        const int after = RememberedCount();
        if (after - before < state.iterations())
            qFatal("%lld keystrokes made only %d cities to remember",
                   static_cast<long long>(state.iterations()), after - before);
        if (editor.cboCity->count() != after)
            qFatal("the list holds %d of the %d remembered cities", editor.cboCity->count(), after);
        keystrokes.Report(after, cities);
    });
}

// Each keystroke completes the last remembered city.
void BM_CityKeystrokeOfARememberedCity(benchmark::State& state) {
    const int cities = static_cast<int>(state.range(0));
    WithEditorOpen(cities, [&](frmEdit& editor) {
        const QString beginning = LastCity.chopped(1);
        editor.txtCity->setText(beginning);
        const int before = RememberedCount();
        Keystrokes keystrokes(state, editor);
        for (auto _ : state) {
            editor.txtCity->setText(beginning);
            keystrokes.Type(LastCity.back().toLatin1());
        }
        if (editor.txtCity->Text() != LastCity)
            qFatal("the city box holds %s", qPrintable(editor.txtCity->Text()));
        if (RememberedCount() != before) qFatal("a remembered city was remembered again");
        keystrokes.Report(before, cities);
    });
}

// By the length of the list, so that the settings file is laid out once for each.
BENCHMARK(BM_EditOpen)
    ->ArgNames({"cities", "new"})
    ->Args({CitiesOfAFewYears, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_CityKeystrokeRememberingANewCity)
    ->Arg(CitiesOfAFewYears)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);
BENCHMARK(BM_CityKeystrokeOfARememberedCity)
    ->Arg(CitiesOfAFewYears)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);
BENCHMARK(BM_EditOpen)
    ->ArgNames({"cities", "new"})
    ->Args({CitiesOfManyYears, 0})
    ->Args({CitiesOfManyYears, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_CityKeystrokeRememberingANewCity)
    ->Arg(CitiesOfManyYears)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);
BENCHMARK(BM_CityKeystrokeOfARememberedCity)
    ->Arg(CitiesOfManyYears)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);
BENCHMARK(BM_EditOpen)
    ->ArgNames({"cities", "new"})
    ->Args({CitiesOfAMillion, 0})
    ->Args({CitiesOfAMillion, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_CityKeystrokeRememberingANewCity)
    ->Arg(CitiesOfAMillion)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);
BENCHMARK(BM_CityKeystrokeOfARememberedCity)
    ->Arg(CitiesOfAMillion)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);

} // namespace
