// The Market Conditions Audit Report printed through the main window's
// buttons to a PDF file and read back as a reader reads it: the texts, the
// rows of each section in key order and the columns they start in, the page
// breaks, the paper and the faces; the report name asked for while the
// appraisal program runs; values that stand clear of the next column; the
// printout without a printer, with a printer that fails, with a file that
// cannot be written and on a disk that fills up; and the print of the
// calculation tab.

#include "ConnectedMainWindow.h"
#include "ListingRows.h"

#include "import/frmOverwrite.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "support/PdfFile.h"
#include "support/StandInQel.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using tarnwick::test::ConnectedMainWindow;
using tarnwick::test::ListingSql;
using tarnwick::test::PdfFile;
using tarnwick::test::PdfPage;
using tarnwick::test::PdfWord;
using tarnwick::test::StandInQel;
using vb::DialogScript;

// Texts in failures as texts.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString Title = QStringLiteral("Market Conditions Audit Report");
const QString Headings =
    QStringLiteral("Address City State Zip Orig List Dt Orig List $ Curr List Dt Curr List $ "
                   "Cont Dt List Cancel Dt Sale Dt Sale $");
// The words of the heading line where each of the twelve columns starts.
constexpr int ColumnWords[12] = {0, 1, 2, 3, 4, 7, 10, 13, 16, 18, 21, 23};
const QString NoPrinter = QStringLiteral("No printer is installed.");
const QString NotPrinted = QStringLiteral("The Market Conditions Audit Report was not printed.");
const QString ReportNameQuestion = QStringLiteral("Do you wish to include the report name ");

// The margins, in twips.
constexpr double Margin = 1008;
// How near a place read back from the PDF comes to the place printed at.
constexpr double Near = 20;
// Words of one item lie one blank apart; items in their own columns lie further apart.
constexpr double SameItemGap = 70;

// One printed line: the words on a page that share a top, left to right.
struct PrintedLine {
    int page = 0;
    double top = 0;
    QList<PdfWord> words;

    QString Text() const {
        QStringList texts;
        for (const PdfWord& word : words)
            texts << word.text;
        return texts.join(QLatin1Char(' '));
    }
};

// A printout read back: its pages, its lines, and the columns its headings start.
class Printout {
public:
    explicit Printout(const QString& path) : pdf_(path) {
        pages_ = pdf_.Pages();
        QList<PdfWord> words = pdf_.Words();
        std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            return a.page != b.page ? a.page < b.page : a.top < b.top - Near;
        });
        for (const PdfWord& word : words) {
            if (lines_.isEmpty() || lines_.last().page != word.page ||
                std::abs(lines_.last().top - word.top) > Near)
                lines_ << PrintedLine{word.page, word.top, {}};
            lines_.last().words << word;
        }
        for (PrintedLine& line : lines_)
            std::sort(line.words.begin(), line.words.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        for (const PrintedLine& line : lines_)
            if (line.Text() == Headings) {
                for (int word : ColumnWords)
                    columns_ << line.words[word].left;
                break;
            }
    }

    const PdfFile& Pdf() const { return pdf_; }
    const QList<PdfPage>& Pages() const { return pages_; }
    double Height() const { return pages_.value(0).height; }

    QList<PrintedLine> Lines(int page) const {
        QList<PrintedLine> lines;
        for (const PrintedLine& line : lines_)
            if (line.page == page) lines << line;
        return lines;
    }

    // A page as a reader sees it: the heading line as "<headings>", the line
    // under it as "<underline>", the rows under them as their twelve columns
    // parted by "|", any other line as its text. A column that a row's value
    // starts one blank in (a number's place for its sign) begins with a blank;
    // a value that starts elsewhere than under its heading is marked "?".
    QStringList Outline(int page) const {
        QStringList outline;
        bool rows = false;
        for (const PrintedLine& line : Lines(page)) {
            const QString text = line.Text();
            if (text == Headings) {
                outline << QStringLiteral("<headings>");
            } else if (IsUnderline(text)) {
                outline << QStringLiteral("<underline>");
                rows = true;
            } else if (rows && text != QLatin1String("Comps:")) {
                outline << Columns(line);
            } else {
                outline << text;
                rows = false;
            }
        }
        return outline;
    }

    // The first word of each row on the page ("L0001").
    QStringList RowIds(int page) const {
        QStringList ids;
        for (const QString& line : Outline(page))
            if (line.contains(QLatin1Char('|')))
                ids << line.section(QLatin1Char('|'), 0, 0).section(QLatin1Char(' '), 0, 0);
        return ids;
    }

    // The line whose text is given, as page and top; page 0 when there is none.
    PrintedLine Find(const QString& text) const {
        for (const PrintedLine& line : lines_)
            if (line.Text() == text) return line;
        return {};
    }

    // The lowest bottom of any word on any page.
    double LowestBottom() const {
        double lowest = 0;
        for (const PrintedLine& line : lines_)
            for (const PdfWord& word : line.words)
                lowest = std::max(lowest, word.bottom);
        return lowest;
    }

    QList<double> ColumnStarts() const { return columns_; }

    // Rows a page from a section's first row down to the bottom margin: the
    // room in twips divided by a row's height, both rounded, the fraction dropped.
    int RowsPerPage(double firstRowTop, double rowPitch) const {
        return static_cast<int>(std::lround(Height() - firstRowTop - Margin) /
                                std::lround(rowPitch));
    }

    // The top of the row whose first word is given.
    double RowTop(const QString& id) const {
        for (const PrintedLine& line : lines_)
            if (!line.words.isEmpty() && line.words.first().text == id) return line.top;
        ADD_FAILURE() << "no row " << id.toStdString();
        return 0;
    }

private:
    static bool IsUnderline(const QString& text) {
        static const QRegularExpression underscores(QStringLiteral("^_+$"));
        return underscores.match(text).hasMatch();
    }

    QString Columns(const PrintedLine& line) const {
        QStringList columns(12);
        int column = -1;
        double previousRight = 0;
        for (const PdfWord& word : line.words) {
            if (column >= 0 && word.left - previousRight < SameItemGap) {
                columns[column] += QLatin1Char(' ') + word.text;
            } else {
                column = 0;
                while (column + 1 < columns_.size() && columns_[column + 1] <= word.left + Near)
                    ++column;
                const double offset = word.left - columns_.value(column);
                QString& value = columns[column];
                if (!value.isEmpty() || offset < -Near || offset > 4 * Near)
                    value += QLatin1Char('?');
                else if (offset > Near)
                    value += QLatin1Char(' ');
                value += word.text;
            }
            previousRight = word.right;
        }
        return columns.join(QLatin1Char('|'));
    }

    PdfFile pdf_;
    QList<PdfPage> pages_;
    QList<PrintedLine> lines_;
    QList<double> columns_;
};

// Rows 1 to count made by a recursive query; nothing for none.
QString Numbered(int count, const QString& insertSelect) {
    if (count < 1) return {};
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) ")
               .arg(count) +
           insertSelect + QStringLiteral(";");
}

const QString AllFields =
    QStringLiteral("INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, "
                   "ORIGLISTPRICE, LASTLISTDATE, LASTLISTPRICE, CONTRACTDATE, LISTCANCELDATE, "
                   "SALEDATE, SELLINGPR, SELECTED) ");

// Listings L0001, L0002, ... still on the market at the effective date.
QString Listings(int count) {
    return Numbered(count, AllFields + "SELECT printf('L%04d', i), printf('L%04d Listing Ln', i), "
                                       "'Springfield', 'IL', '62701', '2024-01-10', 200000, "
                                       "'2024-02-01', 195000, '1900-01-01', '1900-01-01', "
                                       "'1900-01-01', 0, '1' FROM n");
}

// Sales S0001, S0002, ... sold within the year before the effective date.
QString Sales(int count) {
    return Numbered(count, AllFields + "SELECT printf('S%04d', i), printf('S%04d Sale St', i), "
                                       "'Springfield', 'IL', '62701', '2024-01-10', 200000, "
                                       "'2024-02-01', 195000, '2024-03-10', '1900-01-01', "
                                       "'2024-04-01', 190000, '3' FROM n");
}

QStringList Ids(QChar prefix, int from, int to) {
    QStringList ids;
    for (int i = from; i <= to; ++i)
        ids << QStringLiteral("%1%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
    return ids;
}

const QString LongAddress = QStringLiteral("12345 Longfellow Boulevard West Apt");

// Every kind of row against the effective date 6/15/2024, written out of key
// order: each section lists its rows in key order.
QString SectionsSql() {
    return ListingSql("H LONG ADDRESS", {{"SALEDATE", "'1900-01-01'"}, {"SELLINGPR", "0"}}) +
           "UPDATE COMPS SET ADDRESS = '" + LongAddress + "' WHERE CENTRALKEY = 'H LONG ADDRESS';" +
           ListingSql("G OLD SALE", {{"SALEDATE", "'2023-06-01'"}}) +
           ListingSql("F NEGATIVE", {{"CITY", "'  Springfield '"},
                                     {"ORIGLISTPRICE", "NULL"},
                                     {"LISTCANCELDATE", "NULL"},
                                     {"SALEDATE", "'2024-05-01'"},
                                     {"SELLINGPR", "-5000"}}) +
           ListingSql("E TEXT MARK", {{"SELECTED", "'x'"}}) +
           ListingSql("D MARKED TWO", {{"SELECTED", "'2'"}}) +
           ListingSql("C SOLD IN YEAR", {{"CONTRACTDATE", "'2024-03-10'"}}) +
           ListingSql("B SOLD AFTER E", {{"SELECTED", "'3'"},
                                         {"CONTRACTDATE", "'2024-06-20'"},
                                         {"SALEDATE", "'2024-07-01'"},
                                         {"SELLINGPR", "210000"}}) +
           ListingSql("A STILL LISTED", {{"CITY", "'Springfield'"},
                                         {"ST", "'IL'"},
                                         {"ZIP", "'62701'"},
                                         {"ORIGLISTPRICE", "199999.6"},
                                         {"SALEDATE", "'1900-01-01'"},
                                         {"SELLINGPR", "0"}});
}

class AuditPrintoutTest : public ConnectedMainWindow {
protected:
    void SetUp() override {
        ConnectedMainWindow::SetUp();
        QDir().mkpath(Host("PRINTS"));
        PrintToFile(Host("PRINTS/AUDIT.PDF"));
    }
    void TearDown() override {
        vb::Printer::FailOnPage(0);
        qunsetenv("TARNWICK_PRINT_TO");
        ConnectedMainWindow::TearDown();
    }

    // The PDF file that takes the place of the default printer; none when empty.
    void PrintToFile(const QString& pdf) {
        pdf_ = pdf;
        if (pdf.isEmpty())
            qunsetenv("TARNWICK_PRINT_TO");
        else
            qputenv("TARNWICK_PRINT_TO", pdf.toUtf8());
    }

    // The start-up of the main window, the opening screen closed.
    void Start() {
        StartMode.clear();
        OverwriteChoice = 0;
        DialogScript::DriveForm("frmSplash1", [](QWidget& splash) { splash.close(); });
        frmMain& loaded = vb::Forms::Get<frmMain>();
        DialogScript::Reset();
        loaded.LedgerlyChosen = true;
        loaded.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&loaded));
        main_ = &loaded;
        // The report name is asked for whenever the appraisal program runs or
        // has run, and other tests' stand-ins run at times of their own: here
        // it has always run, so that the question always comes.
        main_->lstProcesses->AddItem(QStringLiteral("QEL.EXE"));
    }

    // The main window connected to a Ledgerly of these rows at the effective
    // date 6/15/2024, set first (so that no validity pass rewrites the marks).
    void Open(const QString& fileName, const QString& sql) {
        if (!main_) {
            Start();
            MakeLedgerly("EMPTY.MDB");
            Connect("EMPTY.MDB");
            main_->txtBaseDate->setText("6/15/2024");
            ASSERT_EQ(EffectiveDate, vb::Date::FromYMD(2024, 6, 15));
        }
        MakeLedgerly(fileName, sql);
        Connect(fileName);
    }

    // Print clicked, the report name declined.
    void Print() {
        DialogScript::Answer(vb::vbNo, ReportNameQuestion);
        ClickButton(main_->cmdPrintAudit);
    }

    static QList<vb::ShownDialog> Boxes() {
        QList<vb::ShownDialog> boxes;
        for (const vb::ShownDialog& shown : DialogScript::Shown())
            if (shown.kind == vb::DialogKind::MessageBox) boxes << shown;
        return boxes;
    }

    // The message of a printout without a printer, and no other box.
    static void ExpectNoPrinterMessage() {
        const QList<vb::ShownDialog> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1);
        const vb::ShownDialog& told = boxes.last();
        EXPECT_EQ(told.text, NoPrinter);
        EXPECT_TRUE(told.details.startsWith("Error 482: ")) << "the printer's own account behind";
        EXPECT_EQ(told.title, "No Printer Found");
        EXPECT_EQ(told.style, vb::vbOKOnly | vb::vbCritical);
    }

    // The box of a printout that did not print although there is a printer:
    // the report, the PDF file and why, in words with no number (those are
    // behind the details), and no other box but the report name question.
    static void ExpectNotPrinted(const QString& file, const QString& why) {
        const QList<vb::ShownDialog> boxes = Boxes();
        ASSERT_FALSE(boxes.isEmpty());
        ASSERT_LE(boxes.size(), 2);
        if (boxes.size() == 2) {
            EXPECT_TRUE(boxes[0].text.startsWith(ReportNameQuestion));
        }
        const vb::ShownDialog& told = boxes.last();
        EXPECT_TRUE(told.text.startsWith(NotPrinted + " The PDF file '" + file +
                                         "' could not be written: " + why + "."))
            << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QRegularExpression("\\d"))) << told.text.toStdString();
        EXPECT_TRUE(told.details.startsWith("Error 482: ")) << told.details.toStdString();
        EXPECT_NE(told.title, "No Printer Found");
        EXPECT_EQ(told.style, vb::vbOKOnly | vb::vbExclamation);
    }

    // Print clicked, the report name declined when the job got that far, and
    // the box that says it did not print.
    void PrintFailing(bool asked = true) {
        if (asked) DialogScript::Answer(vb::vbNo, ReportNameQuestion);
        DialogScript::Answer(vb::vbOK, NotPrinted);
        ClickButton(main_->cmdPrintAudit);
    }

    // The rows of a section (ids beginning with the letter, count of them)
    // from its first page on, so many a page, each further page beginning with
    // the headings; answers the section's last page.
    static int ExpectPages(const Printout& printout, QChar letter, int count, int firstPage,
                           int rowsPerPage) {
        QStringList printed;
        int page = firstPage;
        for (;; ++page) {
            const QStringList rows =
                printout.RowIds(page).filter(QRegularExpression(QStringLiteral("^") + letter));
            EXPECT_EQ(rows.size(), std::min(rowsPerPage, count - int(printed.size())))
                << letter.toLatin1() << " rows on page " << page;
            if (page > firstPage) {
                EXPECT_EQ(printout.Outline(page).mid(0, 2),
                          QStringList({"<headings>", "<underline>"}))
                    << "page " << page;
            }
            printed << rows;
            if (rows.isEmpty() || printed.size() >= count) break;
        }
        EXPECT_EQ(printed, Ids(letter, 1, count));
        return page;
    }

    // The files in the PDF's folder.
    QStringList PrintFolder() const {
        return QDir(QFileInfo(pdf_).absolutePath())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString pdf_;
};

} // namespace

TEST_F(AuditPrintoutTest, EachSectionListsItsRowsInKeyOrderUnderTheirHeadings) {
    Open("SECTIONS.MDB", SectionsSql());
    ASSERT_TRUE(main_->cmdPrintAudit->isEnabled());
    ClickCell(3, 1);
    const int row = GridRow();
    ASSERT_EQ(row, 3);
    Print();
    EXPECT_EQ(Boxes().size(), 1) << "the question, nothing more";
    EXPECT_EQ(GridRow(), row) << "the grid is back on the user's record";

    const Printout printout(pdf_);
    EXPECT_EQ(printout.Outline(1),
              QStringList({
                  Title,
                  "Database Name: SECTIONS.MDB",
                  "Listings:",
                  "<headings>",
                  "<underline>",
                  "A STILL LISTED|Springfield|IL|62701|1/10/2024| 200000|2/1/2024| 195000||||",
                  "B SOLD AFTER E||||1/10/2024| 200000|2/1/2024| 195000|6/20/2024||7/1/2024| "
                  "210000",
                  LongAddress + "||||1/10/2024| 200000|2/1/2024| 195000||||",
                  "Comps:",
                  "<headings>",
                  "<underline>",
                  "C SOLD IN YEAR||||1/10/2024| 200000|2/1/2024| 195000|3/10/2024||4/1/2024| "
                  "190000",
                  "F NEGATIVE|Springfield|||1/10/2024||2/1/2024| 195000|||5/1/2024|-5000",
              }));
    ASSERT_EQ(printout.Pages().size(), 1);
    EXPECT_EQ(printout.Pages()[0].width, 15840) << "US Letter, landscape";
    EXPECT_EQ(printout.Pages()[0].height, 12240);
    QStringList fonts = printout.Pdf().Fonts();
    fonts.sort();
    EXPECT_EQ(fonts, QStringList({"LiberationSansNarrow", "LiberationSansNarrow-Bold",
                                  "LiberationSerif", "LiberationSerif-Bold"}));

    // The title centred, the Ledgerly's name two blanks after its label.
    const PrintedLine title = printout.Find(Title);
    EXPECT_NEAR((title.words.first().left + title.words.last().right) / 2, 15840 / 2, Near);
    EXPECT_NEAR(title.top, Margin, Near);
    const PrintedLine database = printout.Find("Database Name: SECTIONS.MDB");
    ASSERT_EQ(database.words.size(), 3);
    EXPECT_NEAR(database.words[0].left, Margin, Near);
    const double blank = 60; // Times New Roman 12 bold
    EXPECT_NEAR(database.words[2].left - database.words[1].right, 2 * blank, Near);
    // The long address is printed whole: the City column makes room for it.
    const PrintedLine longRow = printout.Find(LongAddress + " 1/10/2024 200000 2/1/2024 195000");
    ASSERT_EQ(longRow.page, 1);
    EXPECT_LT(longRow.words[4].right, printout.ColumnStarts().value(1));
}

// Every printed value stands at least a blank clear of the next column: the
// widest dates (M/D/YYYY), prices (9,999,999 and its negative) and ZIP+4
// whole, each under its heading; the heading line's places kept where the
// values fit them; and where the page cannot hold the address and the city
// beside the rest, those two are cut at their column's end, never a number
// or a date.
TEST_F(AuditPrintoutTest, NoPrintedValueTouchesTheNextColumn) {
    const auto widest = [](const QString& key, const QString& address, const QString& city,
                           bool sold) {
        const QString row = ListingSql(key, {{"ST", "'WV'"},
                                             {"ZIP", "'62701-1234'"},
                                             {"ORIGLISTDATE", "'2023-12-28'"},
                                             {"ORIGLISTPRICE", "9999999"},
                                             {"LASTLISTDATE", "'2023-12-28'"},
                                             {"LASTLISTPRICE", "-9999999"},
                                             {"CONTRACTDATE", "'2023-12-20'"},
                                             {"LISTCANCELDATE", "'2023-12-22'"},
                                             {"SALEDATE", sold ? "'2023-12-28'" : "'2026-12-16'"},
                                             {"SELLINGPR", "9999999"}});
        return row + "UPDATE COMPS SET ADDRESS = '" + address + "', CITY = '" + city +
               "' WHERE CENTRALKEY = '" + key + "';";
    };
    const QString numbers = "WV|62701-1234|12/28/2023| 9999999|12/28/2023|-9999999|12/20/2023|"
                            "12/22/2023|%1| 9999999";
    const QString longest = QString(50, 'W'), longestCity = QString(20, 'W');
    const struct {
        const char* what;
        QString address, city; // as both rows hold them
        bool cut;              // the page cannot hold them whole
        bool headingPlaces;    // the first four columns where the heading line puts them
    } cases[] = {
        {"the widest numbers, dates and ZIP+4", "12 Elm St", "Springfield", false, true},
        {"a long city: the columns after it make room", "12 Elm St", "Springfield Gardens", false,
         false},
        {"an address and a city as long as the Ledgerly holds", longest, longestCity, true, false},
    };
    int files = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::Reset();
        Open(QStringLiteral("WIDE%1.MDB").arg(++files),
             widest("A", c.address, c.city, false) + widest("B", c.address, c.city, true));
        Print();
        const Printout printout(pdf_);
        const QStringList outline = printout.Outline(1);
        const QStringList rows = outline.filter("|");
        ASSERT_EQ(rows.size(), 2) << outline.join('\n').toStdString();
        const QString sold[] = {"12/16/2026", "12/28/2023"};
        for (int i = 0; i < 2; ++i) {
            const QStringList columns = rows[i].split('|');
            ASSERT_EQ(columns.size(), 12) << rows[i].toStdString();
            EXPECT_EQ(columns.mid(2).join('|'), numbers.arg(sold[i])) << "whole, under its heading";
            if (c.cut) {
                for (int k : {0, 1}) {
                    const QString& held = k == 0 ? c.address : c.city;
                    EXPECT_TRUE(held.startsWith(columns[k]) && columns[k].size() < held.size() &&
                                columns[k].size() > 5)
                        << columns[k].toStdString();
                }
            } else {
                EXPECT_EQ(columns.mid(0, 2), QStringList({c.address, c.city}));
            }
        }
        // Clear of the next column by a blank, and inside the right margin.
        const QList<double> starts = printout.ColumnStarts();
        ASSERT_EQ(starts.size(), 12);
        const double blank = 45; // Arial Narrow 10
        for (const PrintedLine& line : printout.Lines(1)) {
            if (!line.Text().contains("9999999")) continue;
            for (const PdfWord& word : line.words) {
                int column = 0;
                while (column + 1 < 12 && starts[column + 1] <= word.left + Near)
                    ++column;
                if (column + 1 < 12) {
                    EXPECT_LE(word.right + blank, starts[column + 1])
                        << word.text.toStdString() << " touches column " << column + 2;
                }
                EXPECT_LE(word.right, 15840 - Margin) << word.text.toStdString();
            }
        }
        // Where the values fit, the columns start where the heading line puts them.
        if (c.headingPlaces) {
            vb::Printer measure;
            measure.setFontName("Arial Narrow");
            measure.setFontSize(10);
            measure.setFontBold(true);
            double x = Margin;
            const QStringList pieces{"Address" + QString(30, ' '), "City" + QString(18, ' '),
                                     "State  "};
            for (int k = 0; k <= pieces.size(); ++k) {
                EXPECT_NEAR(starts[k], x, Near) << "column " << k + 1;
                if (k < pieces.size()) x += measure.TextWidth(pieces[k]);
            }
        }
    }
}

TEST_F(AuditPrintoutTest, WithNoRowInEitherSectionBothHeadingsArePrinted) {
    Open("NONE.MDB", ListingSql("D MARKED TWO", {{"SELECTED", "'2'"}}) +
                         ListingSql("E TEXT MARK", {{"SELECTED", "'x'"}}) +
                         ListingSql("G OLD SALE", {{"SALEDATE", "'2023-06-01'"}}));
    Print();
    const Printout printout(pdf_);
    EXPECT_EQ(printout.Pages().size(), 1);
    EXPECT_EQ(printout.Outline(1),
              QStringList({Title, "Database Name: NONE.MDB", "Listings:", "<headings>",
                           "<underline>", "Comps:", "<headings>", "<underline>"}));
}

// L, the rows a page of a section, is counted from its first row down to the
// bottom margin and stays the same on every page of the section. "Comps:"
// starts a new page when no more than five rows of room are left (count + 5
// at least L), and also when it, its headings and five rows do not fit above
// the bottom margin. A section that fills its page exactly goes on to no
// new page. Nothing is printed below the bottom margin.
TEST_F(AuditPrintoutTest, SectionsFillPagesOfLRowsAndTheCompsStartWhereTheyFit) {
    // The first printout gives L and a row's height, as printed.
    Open("PROBE.MDB", Listings(3) + Sales(1));
    Print();
    const Printout probe(pdf_);
    const double pitch = probe.RowTop("L0002") - probe.RowTop("L0001");
    const int L = probe.RowsPerPage(probe.RowTop("L0001"), pitch);
    ASSERT_GT(L, 20);
    // The second, how many comps a page holds that they start at its top.
    Open("PROBE2.MDB", Listings(L) + Sales(L + 10));
    Print();
    const int compsL = int(Printout(pdf_).RowIds(2).size());
    ASSERT_GT(compsL, 20);

    const struct {
        const char* what;
        int listings;
        int sales;
        int compsPage;
    } cases[] = {
        {"few listings: the comps follow on their page and go on over the next", 3, 30, 1},
        {"room for more than five rows, not for the comps' heading lines", L - 10, 3, 2},
        {"five rows of room: count + 5 = L", L - 5, 3, 2},
        {"six rows of room on the listings' second page", 2 * L - 6, 3, 2},
        {"five rows of room on the listings' second page", 2 * L - 5, 3, 3},
        {"listings over three pages", 2 * L + 3, 3, 3},
        {"listings filling their page exactly", L, 3, 2},
        {"listings filling two pages exactly", 2 * L, 3, 3},
        {"comps filling their page exactly", L, compsL, 2},
    };
    int files = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::Reset();
        Open(QStringLiteral("PAGES%1.MDB").arg(++files), Listings(c.listings) + Sales(c.sales));
        Print();
        const Printout printout(pdf_);

        // The listings: L rows a page, the headings again at the top of every new page.
        const int lastListingPage = ExpectPages(printout, 'L', c.listings, 1, L);
        EXPECT_EQ(printout.RowsPerPage(printout.RowTop("L0001"), pitch), L);

        // The comps: where they start, and L rows a page of their own from their first row.
        const PrintedLine comps = printout.Find("Comps:");
        EXPECT_EQ(comps.page, c.compsPage);
        if (c.compsPage > lastListingPage) {
            EXPECT_EQ(printout.Outline(c.compsPage).value(0), "Comps:");
            EXPECT_NEAR(comps.top, Margin, Near);
        }
        const int compsRows = printout.RowsPerPage(printout.RowTop("S0001"), pitch);
        EXPECT_GE(compsRows, 5);
        const int lastPage = ExpectPages(printout, 'S', c.sales, c.compsPage, compsRows);
        EXPECT_EQ(printout.Pages().size(), lastPage);

        EXPECT_LE(printout.LowestBottom(), printout.Height() - Margin + 1)
            << "nothing below the bottom margin";
        for (const PdfPage& page : printout.Pages())
            EXPECT_TRUE(page.Landscape());
    }
}

TEST_F(AuditPrintoutTest, WhileTheAppraisalProgramRunsTheReportNameIsOfferedCentredUnderTheTitle) {
    const struct {
        const char* what;
        QString activeReports;
        int answer;
        QString name;
        QStringList top; // the first lines of the page
    } cases[] = {
        {"a report open, the name taken",
         "C:\\Reports\\smith.rpt,",
         vb::vbYes,
         "SMITH.RPT",
         {Title, "SMITH.RPT", "Database Name: NAMED.MDB"}},
        {"a report open, the name declined",
         "C:\\Reports\\smith.rpt,",
         vb::vbNo,
         "SMITH.RPT",
         {Title, "Database Name: NAMED.MDB"}},
        {"no report open: no name", "none", vb::vbYes, "", {Title, "Database Name: NAMED.MDB"}},
    };
    Open("NAMED.MDB", Listings(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandInQel qel;
        ASSERT_TRUE(
            qel.Start({{"activeReports", c.activeReports},
                       {"reports", QJsonArray{QJsonObject{{"name", "C:\\Reports\\smith.rpt"},
                                                          {"listForms", "1004MC,"}}}}}));
        DialogScript::Reset();
        DialogScript::Answer(c.answer, ReportNameQuestion);
        ClickButton(main_->cmdPrintAudit);

        const QList<vb::ShownDialog> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, ReportNameQuestion + c.name + " in the print out?");
        EXPECT_EQ(boxes[0].title, "Report Name");
        EXPECT_EQ(boxes[0].style, vb::vbYesNo | vb::vbQuestion);
        const Printout printout(pdf_);
        EXPECT_EQ(printout.Outline(1).mid(0, c.top.size()), c.top);
        if (c.top.contains("SMITH.RPT")) {
            const PrintedLine name = printout.Find("SMITH.RPT");
            EXPECT_NEAR((name.words[0].left + name.words[0].right) / 2, 15840 / 2, Near);
        }
    }
}

TEST_F(AuditPrintoutTest, WithoutAPrinterAtStartUpTheButtonsAreOffAndTheAuditPrintSaysSo) {
    PrintToFile({});
    Start();
    EXPECT_FALSE(main_->cmdPrintAudit->isEnabled());
    EXPECT_FALSE(main_->cmdPrintCalc->isEnabled());
    EXPECT_EQ(main_->cmdPrintCalc->toolTip(), NoPrinter);
    EXPECT_TRUE(Boxes().isEmpty()) << "the start-up says nothing";

    // A Ledgerly with records enables the audit print; the calculation's stays off.
    Open("SECTIONS.MDB", SectionsSql());
    EXPECT_TRUE(main_->cmdPrintAudit->isEnabled());
    EXPECT_FALSE(main_->cmdPrintCalc->isEnabled());
    ClickCell(2, 1);
    const int row = GridRow();
    ASSERT_EQ(row, 2);
    DialogScript::Answer(vb::vbOK, NoPrinter);
    ClickButton(main_->cmdPrintAudit);
    ExpectNoPrinterMessage();
    EXPECT_EQ(GridRow(), row);
    QDirIterator printed(drive_.path(), {"*.pdf", "*.PDF"}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
    EXPECT_FALSE(printed.hasNext()) << printed.next().toStdString();

    // A printer set up since start-up takes the audit report.
    DialogScript::Reset();
    PrintToFile(Host("PRINTS/AUDIT.PDF"));
    Print();
    const Printout printout(pdf_);
    EXPECT_EQ(printout.Outline(1).mid(0, 3),
              QStringList({Title, "Database Name: SECTIONS.MDB", "Listings:"}));
    EXPECT_NEAR(printout.Find(Title).top, Margin, Near);
}

TEST_F(AuditPrintoutTest, APrinterThatFailsInTheMiddleDropsTheJobAndKeepsTheEarlierFile) {
    Open("TWOPAGES.MDB", Listings(40) + Sales(3));
    ClickCell(5, 1);
    const int row = GridRow();
    ASSERT_EQ(row, 5);
    Print();
    EXPECT_EQ(GridRow(), row);
    ASSERT_EQ(Printout(pdf_).Pages().size(), 2);
    const QByteArray earlier = ReadFile("PRINTS/AUDIT.PDF");

    DialogScript::Reset();
    vb::Printer::FailOnPage(2);
    PrintFailing();
    vb::Printer::FailOnPage(0);
    ExpectNotPrinted("C:\\PRINTS\\AUDIT.PDF", "the printer stopped before the end of the job");
    EXPECT_EQ(ReadFile("PRINTS/AUDIT.PDF"), earlier);
    EXPECT_EQ(PrintFolder(), QStringList({"AUDIT.PDF"})) << "nothing half-printed is left";
    EXPECT_EQ(GridRow(), row);

    // The printer takes the next job whole.
    DialogScript::Reset();
    ClickCell(1, 1);
    Print();
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Printout(pdf_).Pages().size(), 2);
    EXPECT_EQ(GridRow(), 1);
}

TEST_F(AuditPrintoutTest, APdfFileThatCannotBeWrittenIsNamedInTheMessageAndNothingIsMade) {
    PrintToFile(Host("MISSING/AUDIT.PDF"));
    Open("SECTIONS.MDB", SectionsSql());
    ASSERT_TRUE(main_->cmdPrintAudit->isEnabled()) << "a PDF file names a printer";
    PrintFailing(false);
    ExpectNotPrinted("C:\\MISSING\\AUDIT.PDF", "its folder does not exist");
    const QString details = Boxes().value(0).details;
    EXPECT_TRUE(details.contains(QDir::toNativeSeparators(pdf_))) << details.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Host("MISSING")));
}

// A small memory file system on a folder of the drive, filled but for a
// little room (only the superuser may mount one; others skip).
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : folder_(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        mounted_ = ::mount("tarnwick-test", folder_.constData(), "tmpfs", 0, "size=4m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }

    // A file takes all the room but `room` bytes (to the page).
    void LeaveRoom(qint64 room) {
        const QByteArray filler = folder_ + "/FILLER";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray block(64 * 1024, 'x');
        qint64 size = 0;
        for (ssize_t written; (written = ::write(fd, block.constData(), block.size())) > 0;)
            size += written;
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(::ftruncate(fd, std::max<qint64>(0, size - room)), 0);
        ::close(fd);
    }
    void Empty() { ::unlink((folder_ + "/FILLER").constData()); }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// However little room is missing, a printout on a full disk says the disk
// is full, naming the file, and leaves the earlier printout whole: a short
// one with a few KiB of room, and a long one that runs out of room on the way.
TEST_F(AuditPrintoutTest, OnAFullDiskThePrintoutSaysSoAndTheEarlierOneStays) {
    SmallDisk disk(Host("SMALL"));
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (not the superuser)";
    PrintToFile(Host("SMALL/AUDIT.PDF"));
    const struct {
        const char* what;
        int listings;
        qint64 room;
    } cases[] = {
        {"a few KiB of room", 40, 8 * 1024},
        {"128 KiB of room for a long printout", 1200, 128 * 1024},
    };
    int files = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        disk.Empty();
        DialogScript::Reset();
        Open(QStringLiteral("FULL%1.MDB").arg(++files), Listings(c.listings) + Sales(3));
        Print();
        const Printout earlier(pdf_);
        ASSERT_GE(earlier.Pages().size(), c.listings > 1000 ? 40 : 2);
        const QByteArray earlierBytes = ReadFile("SMALL/AUDIT.PDF");
        ASSERT_GT(earlierBytes.size(), c.room) << "the room would hold the printout";

        disk.LeaveRoom(c.room);
        DialogScript::Reset();
        PrintFailing();
        ExpectNotPrinted("C:\\SMALL\\AUDIT.PDF", "the disk is full");
        EXPECT_TRUE(Boxes().value(1).text.endsWith("Free some room on the disk and try again."));
        EXPECT_EQ(ReadFile("SMALL/AUDIT.PDF"), earlierBytes);
        EXPECT_EQ(QDir(Host("SMALL")).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList({"AUDIT.PDF", "FILLER"}))
            << "nothing half-printed is left";
    }
}

TEST_F(AuditPrintoutTest, TheCalculationPrintIsOnePageHoldingTheWindowAsItShows) {
    Open("SECTIONS.MDB", SectionsSql());
    main_->tdgViewer->setTab(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(main_->cmdPrintCalc->isVisible());
    ClickButton(main_->cmdPrintCalc);
    EXPECT_TRUE(Boxes().isEmpty());

    const PdfFile pdf(pdf_);
    const QList<PdfPage> pages = pdf.Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].Landscape(), main_->width() > main_->height());
    const QStringList images = pdf.Images();
    ASSERT_EQ(images.size(), 1);
    const QStringList size = images[0].split(" x ");
    EXPECT_NEAR(size[0].toDouble() / size[1].toDouble(), double(main_->width()) / main_->height(),
                0.01)
        << images[0].toStdString();
    const tarnwick::test::PdfImage image = pdf.ImageList().value(0);
    EXPECT_EQ(image.xPpi, image.yPpi) << "drawn as wide as tall, its proportions kept";
}
