// The printer object: no printer means 482 for every use; a PDF printer
// read back as a reader sees the paper (places from its top-left corner in
// twips, lines, pages, faces, images); jobs that only reach the file when
// they end, whole, and leave it as it was when cancelled or failed, a disk
// that fills up included.

#include "platform/Printer.h"
#include "platform/FailureWords.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/PdfFile.h"
#include "support/PrintToPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>

using tarnwick::test::ErrorOf;
using tarnwick::test::PdfFile;
using tarnwick::test::PdfWord;
using tarnwick::test::PrintToPdfTest;

namespace {

// Letter paper in twips.
constexpr double LetterShort = 12240;
// Eleven inches at 1440 twips an inch; the short side above is 8.5 inches, 12240 twips.
constexpr double LetterLong = 15840;
// How far a word's box in the PDF may lie from where it was drawn (the
// reader places it within a hundredth of a twip; rounding allowed for).
constexpr double Near = 1;

// A file that cannot be opened answers a marker text, so a lost printout fails a comparison
// instead of passing for an empty file.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// An ASSERT leaves only this helper, not the test that called it: the failure is recorded and the
// test goes on. The bytes are on disk when the helper returns, since the QFile closes as it goes
// out of scope.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The file's permission bits.
int ModeOf(const QString& path) {
    // The mask drops the file type, so the answer compares directly with octal modes such as 0600.
    return static_cast<int>(std::filesystem::status(path.toStdString()).permissions() &
                            std::filesystem::perms::mask);
}

// The first word of the printout with the text; a failure when none is.
PdfWord WordOf(const QList<PdfWord>& words, const QString& text) {
    // Words are matched whole and the first match wins, so a test that looks up a place must print
    // that text only once.
    for (const PdfWord& word : words)
        if (word.text == text) return word;
    ADD_FAILURE() << "no word " << text.toStdString() << " in the printout";
    // An empty word lets the caller go on to its own checks, which report their failures as well.
    return {};
}

class PrinterPdfTest : public PrintToPdfTest {};

// ---- No printer ----

TEST(PrinterWithoutPrinterTest, EveryUseRaises482AndNothingIsWritten) {
    // The test works from an empty folder of its own, so a file written under a relative name
    // would show up in the check at the end.
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    vb::Printer printer;
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    // Each use runs twice below on the same printer, so a failed use must leave nothing behind
    // that changes how the next one answers.
    const Case uses[] = {
        {"DeviceName", [&] { (void)printer.DeviceName(); }},
        {"TextWidth", [&] { (void)printer.TextWidth(QStringLiteral("W")); }},
        {"TextHeight", [&] { (void)printer.TextHeight(QStringLiteral("W")); }},
        {"Width", [&] { (void)printer.Width(); }},
        {"Height", [&] { (void)printer.Height(); }},
        {"Print", [&] { printer.Print(QStringLiteral("lost")); }},
        {"Print of a number", [&] { printer.Print(5.0); }},
        {"NewPage", [&] { printer.NewPage(); }},
    };
    // An unset variable and an empty one both mean no printer. The first round sets nothing
    // itself, so it needs TARNWICK_PRINT_TO to be absent when the test starts.
    for (const char* setting : {"unset", "empty"}) {
        if (std::string(setting) == "empty") qputenv("TARNWICK_PRINT_TO", "");
        for (const Case& c : uses) {
            EXPECT_EQ(ErrorOf(c.use), vb::ErrNo::PrinterError) << c.what << ", " << setting;
            // Raising is not enough: a job begun before the error would leave Page at 1, and the
            // EndDoc below would then have something to send.
            EXPECT_EQ(printer.Page(), 0) << c.what << " began a job";
        }
        EXPECT_EQ(ErrorOf([&] { printer.EndDoc(); }), 0) << "nothing to send";
    }
    qunsetenv("TARNWICK_PRINT_TO");
    // The first round has already shown that this call raises with the variable unset; here only
    // the words of the error are checked.
    try {
        (void)printer.DeviceName();
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.description(), "No printer is installed.");
    }
    // Hidden entries count too, so a temporary file with a leading dot would not go unnoticed.
    EXPECT_TRUE(QDir(cwd.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The process must leave the temporary folder before cwd goes out of scope and deletes it.
    QDir::setCurrent(before);
}

// ---- The print model ----

TEST_F(PrinterPdfTest, ItemsLandAtTheCurrentPositionAndEachLineMovesDownOneLine) {
    vb::Printer printer;
    EXPECT_EQ(printer.DeviceName(), "PDF: " + pdf_);
    printer.setFontName(QStringLiteral("Times New Roman"));
    printer.setFontSize(11);
    // The height of one line is the unit for every vertical place below. At 11 points it is about
    // 11 * 20 * 1.15 = 253 twips.
    const double line = printer.TextHeight(QStringLiteral("W"));
    EXPECT_NEAR(line, 11 * 20 * 1.15, 10) << "one line of Times New Roman 11";

    printer.setCurrentX(1008);
    printer.setCurrentY(1008);
    printer.Print(QStringLiteral("First"));
    // Print ends its line: the next item starts at the left edge, one line further down.
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(printer.CurrentY(), 1008 + line);

    // Only the horizontal place is set, so the item stays on the line that the last Print moved
    // to.
    printer.setCurrentX(5000);
    printer.Print(QStringLiteral("Second"));
    EXPECT_DOUBLE_EQ(printer.CurrentY(), 1008 + 2 * line);

    // Each break inside an item is one more line; the lines after the first
    // begin at the page's left edge.
    printer.setCurrentX(3000);
    // A CR LF pair is one break, not two. Three pairs make four lines, the third of them empty, so
    // the position goes from 1008 + 2 lines to 1008 + 6 lines.
    printer.Print(QStringLiteral("Third\r\nFourth\r\n\r\nSixth"));
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(printer.CurrentY(), 1008 + 6 * line);

    printer.Print();
    EXPECT_DOUBLE_EQ(printer.CurrentY(), 1008 + 7 * line) << "an empty Print is an empty line";

    // Numbers: a blank where a positive number's sign would be.
    const double blank = printer.TextWidth(QStringLiteral(" "));
    printer.setCurrentX(2000);
    printer.Print(1234.5);
    printer.setCurrentX(2000);
    printer.Print(-77.0);
    printer.setCurrentX(2000);
    // Zero has no sign either and gets the blank, like 1234.5; only -77 starts exactly at 2000.
    printer.Print(0.0);
    // The PDF is there to be read only after EndDoc.
    printer.EndDoc();

    const QList<PdfWord> words = PdfFile(pdf_).Words();
    struct Place {
        const char* text;
        double left, top;
    };
    const Place places[] = {
        {"First", 1008, 1008},
        {"Second", 5000, 1008 + line},
        {"Third", 3000, 1008 + 2 * line},
        {"Fourth", 0, 1008 + 3 * line},
        {"Sixth", 0, 1008 + 5 * line},
        {"1234.5", 2000 + blank, 1008 + 7 * line},
        {"-77", 2000, 1008 + 8 * line},
        {"0", 2000 + blank, 1008 + 9 * line},
    };
    for (const Place& p : places) {
        const PdfWord word = WordOf(words, QString::fromUtf8(p.text));
        EXPECT_EQ(word.page, 1) << p.text;
        EXPECT_NEAR(word.left, p.left, Near) << p.text;
        EXPECT_NEAR(word.top, p.top, Near) << p.text;
    }
    // 1008 twips from the paper's corner are 0.7 inch, 50.4 points.
    EXPECT_NEAR(WordOf(words, QStringLiteral("First")).left / 20, 50.4, 0.3);
    // The count catches words printed twice or left over, which looking up each text would miss.
    EXPECT_EQ(words.size(), std::size(places)) << "nothing else is printed";

    const auto pages = PdfFile(pdf_).Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].width, LetterShort);
    EXPECT_EQ(pages[0].height, LetterLong);
}

TEST_F(PrinterPdfTest, LandscapeSetAfterMeasuringAndNewPageStartsFromTheCorner) {
    vb::Printer printer;
    printer.setFontName(QStringLiteral("Times New Roman"));
    printer.setFontSize(11);
    EXPECT_EQ(printer.Width(), LetterShort);
    (void)printer.TextWidth(QStringLiteral("measured before the orientation is set"));
    (void)printer.TextHeight(QStringLiteral("W"));
    // Measuring needs the font but no page. Were a job begun here, it would have fixed its paper
    // before the orientation was set.
    EXPECT_EQ(printer.Page(), 0) << "measuring begins no job";
    EXPECT_EQ(FilesBesidePdf(), QStringList()) << "measuring writes nothing";

    printer.setOrientation(vb::vbPRORLandscape);
    // The texts were measured while the paper was upright; the sides must swap all the same, the
    // width going from 12240 to 15840.
    EXPECT_EQ(printer.Width(), LetterLong);
    EXPECT_EQ(printer.Height(), LetterShort);
    // A refused value leaves the earlier setting standing, as the next check shows.
    EXPECT_EQ(ErrorOf([&] { printer.setOrientation(3); }), vb::ErrNo::InvalidPropertyValue);
    EXPECT_EQ(printer.Orientation(), vb::vbPRORLandscape);

    printer.setCurrentX(1008);
    printer.setCurrentY(1008);
    printer.Print(QStringLiteral("OnPageOne"));
    EXPECT_EQ(printer.Page(), 1);
    // The position is moved well away from the corner first, so the zeros checked after NewPage
    // can only come from NewPage itself.
    printer.setCurrentX(4000);
    printer.setCurrentY(9000);
    printer.NewPage();
    EXPECT_EQ(printer.Page(), 2);
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_EQ(printer.CurrentY(), 0);
    printer.Print(QStringLiteral("OnPageTwo"));
    // The bottom line of a landscape page is still on the paper.
    printer.setCurrentX(1008);
    // That is 12240 - 1008 = 11232 twips down. A page still treated as upright would show the line
    // at another place or size.
    printer.setCurrentY(LetterShort - 1008);
    printer.Print(QStringLiteral("Bottom"));
    printer.EndDoc();
    EXPECT_EQ(printer.Page(), 0);

    const PdfFile pdf(pdf_);
    const auto pages = pdf.Pages();
    ASSERT_EQ(pages.size(), 2);
    for (const auto& page : pages) {
        EXPECT_EQ(page.width, LetterLong);
        EXPECT_EQ(page.height, LetterShort);
    }
    const QList<PdfWord> words = pdf.Words();
    // The first item of the new page was printed without setting a position, so its place proves
    // the reset on paper and not just in the properties.
    const PdfWord two = WordOf(words, QStringLiteral("OnPageTwo"));
    EXPECT_EQ(two.page, 2);
    EXPECT_NEAR(two.left, 0, Near);
    EXPECT_NEAR(two.top, 0, Near);
    EXPECT_EQ(WordOf(words, QStringLiteral("OnPageOne")).page, 1);
    const PdfWord bottom = WordOf(words, QStringLiteral("Bottom"));
    EXPECT_NEAR(bottom.top, LetterShort - 1008, Near);
    // Page 1 holds its one line and nothing of what was printed after NewPage.
    EXPECT_EQ(pdf.PageLines(1), QStringList{QStringLiteral("OnPageOne")});
}

// Columns are placed by the widths of the texts before them: the pieces of a
// line measure, and print, what the whole line does (no kerning, no ligatures).
TEST_F(PrinterPdfTest, PiecesOfALineMeasureAndPrintAsTheWholeLine) {
    vb::Printer printer;
    // The pieces hold and meet at letter pairs that fonts like to draw closer or join: ffi, fi,
    // AV, To, Wa. With kerning or ligatures the joined text would measure less than the sum of its
    // pieces.
    const QStringList pieces{QStringLiteral("Office "), QStringLiteral("fi"), QStringLiteral("AV"),
                             QStringLiteral("To"), QStringLiteral(" Wave. 1,234")};
    for (const char* face : {"Times New Roman", "Arial Narrow"}) {
        for (bool bold : {false, true}) {
            printer.setFontName(QString::fromUtf8(face));
            printer.setFontSize(10);
            printer.setFontBold(bold);
            double sum = 0;
            for (const QString& piece : pieces)
                sum += printer.TextWidth(piece);
            // The tolerance is a hundredth of a twip, enough for the rounding of a sum of doubles
            // but not for a single kerned pair.
            EXPECT_NEAR(sum, printer.TextWidth(pieces.join(QString())), 0.01)
                << face << (bold ? " bold" : "");
        }
    }

    // Drawn: the whole line, and under it the same line piece by piece.
    printer.setFontName(QStringLiteral("Times New Roman"));
    printer.setFontSize(11);
    printer.setFontBold(false);
    const QString whole = QStringLiteral("Office AVE Taffy");
    printer.setCurrentX(1008);
    printer.setCurrentY(1008);
    printer.Print(whole);
    // Read after the whole line is printed, when the position has moved down to the line where the
    // pieces go.
    const double secondLine = printer.CurrentY();
    double x = 1008;
    // The cuts fall inside words, one of them between A and V, so a reader finds the words whole
    // only when the pieces touch exactly.
    for (const QString& piece : {QStringLiteral("Offi"), QStringLiteral("ce A"),
                                 QStringLiteral("VE Ta"), QStringLiteral("ffy")}) {
        // Both coordinates are set for each piece, because the Print before it has gone back to
        // the left edge and down one line.
        printer.setCurrentX(x);
        printer.setCurrentY(secondLine);
        printer.Print(piece);
        x += printer.TextWidth(piece);
    }
    EXPECT_NEAR(x - 1008, printer.TextWidth(whole), 0.01);
    printer.EndDoc();

    // The reader finds the same words at the same places on both lines, and
    // the line ends where its measured width says.
    QList<PdfWord> wholeLine, piecedLine;
    // The two printed lines are told apart by height: words that start more than one twip above
    // secondLine belong to the whole line, the rest to the pieces.
    for (const PdfWord& word : PdfFile(pdf_).Words())
        (word.top < secondLine - Near ? wholeLine : piecedLine) << word;
    // Office, AVE and Taffy. The ASSERTs guard the indexing below; a gap between two pieces would
    // split a word and change the second count.
    ASSERT_EQ(wholeLine.size(), 3);
    ASSERT_EQ(piecedLine.size(), wholeLine.size());
    for (int i = 0; i < wholeLine.size(); ++i) {
        EXPECT_EQ(piecedLine[i].text, wholeLine[i].text);
        EXPECT_NEAR(piecedLine[i].left, wholeLine[i].left, Near) << wholeLine[i].text.toStdString();
        EXPECT_NEAR(piecedLine[i].right, wholeLine[i].right, Near)
            << wholeLine[i].text.toStdString();
    }
    // The font is still the one the line was printed in, so its width can be measured after the
    // job is over. The line began at 1008.
    EXPECT_NEAR(wholeLine.last().right, 1008 + printer.TextWidth(whole), Near);
}

// ---- Fonts ----

TEST_F(PrinterPdfTest, NamedFontsPrintAsTheirMetricTwins) {
    struct Case {
        const char* name;
        const char* face;
    };
    // Names are matched without regard to case, and a name that is already that of a printing face
    // stands for itself.
    for (const Case& c :
         {Case{"Times New Roman", "Liberation Serif"}, Case{"times new roman", "Liberation Serif"},
          Case{"Arial Narrow", "Liberation Sans Narrow"},
          Case{"Liberation Serif", "Liberation Serif"}})
        EXPECT_EQ(vb::Printer::FaceFor(QString::fromUtf8(c.name)), c.face) << c.name;

    // The width of a named font is the width of the face that prints.
    vb::Printer printer;
    const QString text = QStringLiteral("Sale Price 1,234,567");
    printer.setFontSize(11);
    printer.setFontName(QStringLiteral("Times New Roman"));
    const double named = printer.TextWidth(text);
    printer.setFontName(QStringLiteral("Liberation Serif"));
    // Both names lead to the same face, so the widths are compared as equal and not merely near.
    EXPECT_DOUBLE_EQ(printer.TextWidth(text), named);
    printer.setFontName(QStringLiteral("Arial Narrow"));
    // At least five percent narrower; a fallback to the serif face would measure the same and fail
    // here.
    EXPECT_LT(printer.TextWidth(text), named * 0.95) << "a narrow face measures narrower";

    printer.setFontName(QStringLiteral("Times New Roman"));
    // Each Print uses another face: serif, bold narrow, plain narrow. The PDF must name these
    // three and no others, so an artificial bold or a substituted font would show.
    printer.Print(QStringLiteral("Serif"));
    printer.setFontName(QStringLiteral("Arial Narrow"));
    printer.setFontSize(10);
    printer.setFontBold(true);
    printer.Print(QStringLiteral("Headings"));
    printer.setFontBold(false);
    printer.Print(QStringLiteral("Rows"));
    printer.EndDoc();
    QStringList fonts = PdfFile(pdf_).Fonts();
    // Sorted because the order in which the PDF lists its fonts is of no account.
    fonts.sort();
    EXPECT_EQ(fonts, (QStringList{QStringLiteral("LiberationSansNarrow"),
                                  QStringLiteral("LiberationSansNarrow-Bold"),
                                  QStringLiteral("LiberationSerif")}));
}

// ---- Jobs ----

TEST_F(PrinterPdfTest, AFinishedJobReplacesTheFileWholeAndOnlyWhenItEnds) {
    vb::Printer printer;
    WriteAll(pdf_, "the earlier printout");
    // Owner-only permissions differ from what a common umask would give a new file, so keeping
    // them cannot be put down to chance.
    QFile::setPermissions(pdf_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    printer.Print(QStringLiteral("PageOne"));
    printer.NewPage();
    printer.Print(QStringLiteral("PageTwo"));
    // Two pages are printed by now, but their output is still held apart from the file that
    // readers see.
    EXPECT_EQ(ReadAll(pdf_), "the earlier printout") << "the file changes only at EndDoc";
    printer.EndDoc();
    EXPECT_EQ(PdfFile(pdf_).Pages().size(), 2);
    EXPECT_EQ(PdfFile(pdf_).PageLines(2), QStringList{QStringLiteral("PageTwo")});
    EXPECT_EQ(FilesBesidePdf(), QStringList{QStringLiteral("printout.pdf")});
    EXPECT_EQ(ModeOf(pdf_), 0600) << "a replaced PDF keeps its permissions";

    // An EndDoc without any output sends nothing.
    const QByteArray written = ReadAll(pdf_);
    // The last EndDoc closed the job and nothing was printed since. Writing an empty document here
    // would destroy the finished printout.
    printer.EndDoc();
    EXPECT_EQ(ReadAll(pdf_), written);

    // A new PDF is as readable as any new file the user makes: the umask says.
    for (const auto& [mask, mode] : {std::pair{022, 0644}, {077, 0600}, {027, 0640}}) {
        // The mask is written in octal, so 022 gives fresh-22.pdf. Each round needs a name not
        // used before, since a file already there would keep its old permissions.
        const QString fresh = folder_.filePath(QStringLiteral("fresh-%1.pdf").arg(mask, 0, 8));
        // The printer made at the top of the test is used on, so each new job must look up its
        // target afresh.
        qputenv("TARNWICK_PRINT_TO", fresh.toLocal8Bit());
        // The umask belongs to the whole process and is put back right after the job. Without
        // execute bits a new file gets 0666 less the mask: 027 leaves 0640.
        const mode_t before = ::umask(mask);
        printer.Print(QStringLiteral("Fresh"));
        printer.EndDoc();
        ::umask(before);
        EXPECT_EQ(ModeOf(fresh), mode) << "umask " << std::oct << mask;
        EXPECT_EQ(PdfFile(fresh).PageLines(1), QStringList{QStringLiteral("Fresh")});
    }
}

TEST_F(PrinterPdfTest, ACancelledOrFailedJobLeavesTheEarlierFileAsItWas) {
    const QByteArray earlier = "%PDF-1.4 the earlier printout";
    struct Case {
        const char* what;
        int failOnPage;
        // Finishes the job in the case's own way; it is run only when the first Print went
        // through.
        std::function<void(vb::Printer&)> end;
    };
    const Case cases[] = {
        {"KillDoc on the second page", 0,
         [](vb::Printer& p) {
             p.NewPage();
             p.Print(QStringLiteral("half"));
             p.KillDoc();
         }},
        {"the printer failing at the second page", 2,
         [](vb::Printer& p) { EXPECT_EQ(ErrorOf([&] { p.NewPage(); }), vb::ErrNo::PrinterError); }},
        {"the printer failing at the first page", 1, [](vb::Printer&) {}},
    };
    for (const Case& c : cases) {
        WriteAll(pdf_, earlier);
        // Set before the first Print, because that Print begins page 1: a failure at page 1 is
        // raised there and not at EndDoc.
        vb::Printer::FailOnPage(c.failOnPage);
        vb::Printer printer;
        printer.setCurrentX(1008);
        printer.setCurrentY(1008);
        const long error = ErrorOf([&] { printer.Print(QStringLiteral("first")); });
        EXPECT_EQ(error, c.failOnPage == 1 ? vb::ErrNo::PrinterError : 0) << c.what;
        // After a failure at page 1 there is no job left to end, so the case's own ending is
        // skipped.
        if (!error) c.end(printer);
        // Turned off before the checks, because the same printer prints a complete job at the end
        // of the round.
        vb::Printer::FailOnPage(0);

        EXPECT_EQ(printer.Page(), 0) << c.what << ": the job is gone";
        // The position had been set to 1008 and moved on; losing the job puts it back in the
        // corner, as for a new page.
        EXPECT_EQ(printer.CurrentX(), 0) << c.what;
        EXPECT_EQ(printer.CurrentY(), 0) << c.what;
        EXPECT_EQ(ReadAll(pdf_), earlier) << c.what;
        EXPECT_EQ(FilesBesidePdf(), QStringList{QStringLiteral("printout.pdf")})
            << c.what << ": no part file is left";

        // The next job starts afresh.
        printer.Print(QStringLiteral("again"));
        printer.EndDoc();
        // The only word is that of the new job: neither "first" nor "half" may be carried over
        // from the lost one.
        EXPECT_EQ(PdfFile(pdf_).Layout().simplified(), "again") << c.what;
    }
}

// While it lives, no file of the process grows past `room` bytes: the
// kernel refuses the write as it refuses one on a full disk.
class FileSizeLimit {
public:
    // A write past RLIMIT_FSIZE sends SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and the code under test can deal with it.
    explicit FileSizeLimit(rlim_t room) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved_;
        // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
        // limit, but could not undo a lowered hard limit.
        limit.rlim_cur = room;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // The limit goes back first and the signal second, so at no moment is the low limit in force
    // while the signal could end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }
    // A copy would put the old limit back when it dies, while the original still counts on the low
    // one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    void (*signal_)(int) = SIG_DFL;
};

// A job of pages of varied text, as a report's rows are, printed and sent:
// the error it raised, if any, and the page it had reached then (one past
// the last when sending it failed).
struct JobOutcome {
    // Empty when the whole job was printed and sent.
    std::optional<vb::VbError> error;
    int page = 0;
};
JobOutcome PrintJob(vb::Printer& printer, int pages) {
    JobOutcome outcome;
    try {
        for (int page = 1; page <= pages; ++page) {
            // The first Print begins page 1 by itself, so NewPage is called only between pages: 59
            // times for 60 pages.
            if (page > 1) printer.NewPage();
            // Set only once NewPage has succeeded, so when it fails the outcome still holds the
            // page before.
            outcome.page = page;
            for (int line = 0; line < 40; ++line) {
                printer.setCurrentX(1008);
                printer.Print(
                    QStringLiteral("%1 Maple Court %2 Springfield IL 62701-%3 %4/%5/2026 %6")
                        .arg(page * 100 + line)
                        .arg(QChar('A' + line % 26))
                        .arg(1000 + line * 37)
                        .arg(1 + line % 12)
                        .arg(1 + page % 28)
                        .arg(100000 + page * 7919 + line * 104729));
            }
        }
        // Moved on before EndDoc, so an error in sending is told from one at the last page: a
        // two-page job then reports 3.
        outcome.page = pages + 1;
        printer.EndDoc();
    } catch (const vb::VbError& error) {
        // The error is copied out, as the caught one ends with its handler. Errors of other types
        // are not caught and fail the test.
        outcome.error = error;
    }
    return outcome;
}

// However little room is missing, the job fails with the disk named as
// full: a long job at the page that no longer fits, a short one when it is
// sent. The earlier printout stays and no part of the new one is left.
TEST_F(PrinterPdfTest, ADiskThatFillsUpFailsTheJobAndLeavesTheEarlierFile) {
    vb::Printer printer;
    ASSERT_FALSE(PrintJob(printer, 2).error);
    // The size of the same job printed without a limit. One case below allows one byte less, the
    // narrowest way to fall short.
    const qint64 shortJob = QFileInfo(pdf_).size();
    const QByteArray earlier = "%PDF-1.4 the earlier printout";

    const struct {
        const char* what;
        rlim_t room;
        int pages;
        bool stopsAtAPage;
    } cases[] = {
        {"a few KiB of room", 4 * 1024, 2, false},
        {"one byte short of the whole job", rlim_t(shortJob - 1), 2, false},
        {"room for a few pages of a long job", 128 * 1024, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(pdf_, earlier);
        JobOutcome outcome;
        {
            // The limit holds for the whole process, so it lives only in this block: the checks
            // and the writes after it need the room back.
            const FileSizeLimit limit(c.room);
            outcome = PrintJob(printer, c.pages);
        }
        // An ASSERT, because the error is dereferenced on the next line.
        ASSERT_TRUE(outcome.error) << "the job was sent";
        const vb::VbError& error = *outcome.error;
        EXPECT_EQ(error.number(), vb::ErrNo::PrinterError);
        // The error number is 482 for every printer trouble; the cause taken out of the error is
        // what tells a full disk from a queue or a missing printer.
        const vb::PrinterFailure failure = vb::PrinterFailureOf(error);
        EXPECT_EQ(failure.cause, vb::PrinterFailure::File);
        EXPECT_EQ(failure.fileError, vb::ErrNo::DiskFull);
        EXPECT_EQ(vb::FailureInWords(error), "the disk is full");
        EXPECT_TRUE(error.description().contains(pdf_)) << error.description().toStdString();
        // The long job must notice during its pages that writing fails, before page 60. The short
        // one gets through both pages and fails in EndDoc, which leaves outcome.page at 3.
        if (c.stopsAtAPage)
            EXPECT_LT(outcome.page, c.pages) << "the job went on past the full disk";
        else
            EXPECT_EQ(outcome.page, c.pages + 1);
        EXPECT_EQ(printer.Page(), 0) << "the job is gone";
        EXPECT_EQ(ReadAll(pdf_), earlier);
        EXPECT_EQ(FilesBesidePdf(), QStringList{QStringLiteral("printout.pdf")});

        // With the room back the same job prints whole.
        ASSERT_FALSE(PrintJob(printer, c.pages).error);
        EXPECT_EQ(PdfFile(pdf_).Pages().size(), c.pages);
    }
}

TEST_F(PrinterPdfTest, APdfThatCannotBeWrittenIs482NamingTheFile) {
    // An ordinary file stands where the path needs a folder. The three targets fail for different
    // reasons: no folder, no folder but a file, and a folder without write permission.
    WriteAll(folder_.filePath(QStringLiteral("plain-file")), "not a folder");
    QDir(folder_.path()).mkdir(QStringLiteral("locked"));
    const QString locked = folder_.filePath(QStringLiteral("locked"));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Asked of the system instead of assumed: where the permissions do not bind the user, the
    // locked case would print and is skipped.
    const bool lockedHolds = !QFileInfo(locked).isWritable(); // not so for root

    for (const QString& target : {folder_.filePath(QStringLiteral("missing/report.pdf")),
                                  folder_.filePath(QStringLiteral("plain-file/report.pdf")),
                                  folder_.filePath(QStringLiteral("locked/report.pdf"))}) {
        if (target.contains(QStringLiteral("locked")) && !lockedHolds) continue;
        qputenv("TARNWICK_PRINT_TO", target.toLocal8Bit());
        vb::Printer printer;
        try {
            // The trouble must show at the first Print, when the job begins, not after a whole
            // report has been laid out.
            printer.Print(QStringLiteral("lost"));
            ADD_FAILURE() << target.toStdString() << " was written";
        } catch (const vb::VbError& error) {
            EXPECT_EQ(error.number(), vb::ErrNo::PrinterError);
            // The description names the full path that was set, so the user can tell which file is
            // meant.
            EXPECT_TRUE(error.description().contains(target)) << error.description().toStdString();
        }
        EXPECT_EQ(printer.Page(), 0);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(ErrorOf([&] { printer.EndDoc(); }), 0) << "no job was left to send";
    }
    // Writable again, so that anything left inside could be deleted along with the folder.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(folder_.filePath(QStringLiteral("locked/report.pdf"))));
    EXPECT_TRUE(QDir(locked).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// ---- The print of a window ----

TEST_F(PrinterPdfTest, AWindowPrintsAsOneImageOnOnePageItsProportionsKept) {
    struct Case {
        int width, height;
        bool landscape;
    };
    for (const Case& c : {Case{800, 400, true}, Case{300, 450, false}}) {
        // The window owns its layout, and through it the label, so both go with it at the end of
        // the round. It is never shown; printing must not depend on that.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Market conditions")));
        window.resize(c.width, c.height);

        vb::Printer printer;
        printer.PrintWindow(window);
        EXPECT_EQ(printer.Page(), 0) << "the print is a job of its own";
        // The wide window was printed on turned paper, but that choice belongs to its job alone
        // and must not leak into the printer's own setting.
        EXPECT_EQ(printer.Orientation(), vb::vbPRORPortrait) << "the setting is kept";

        const PdfFile pdf(pdf_);
        const auto pages = pdf.Pages();
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages[0].Landscape(), c.landscape) << c.width << "x" << c.height;
        const auto images = pdf.ImageList();
        ASSERT_EQ(images.size(), 1);
        // One pixel of the image for each pixel of the window; fitting it to the paper changes the
        // resolution, not the pixels.
        EXPECT_EQ(images[0].width, c.width);
        EXPECT_EQ(images[0].height, c.height);
        EXPECT_NEAR(images[0].xPpi, images[0].yPpi, 1) << "its proportions are kept";
        // Scaled whole onto the paper: as large as the paper allows, within it.
        const double inchesWide = c.width / images[0].xPpi;
        // Pixels divided by pixels per inch give inches: 800 pixels at 80 per inch would be 10
        // inches, which fits on paper 11 inches wide.
        const double inchesHigh = c.height / images[0].yPpi;
        const double paperWide = pages[0].width / 1440, paperHigh = pages[0].height / 1440;
        EXPECT_LT(inchesWide, paperWide);
        EXPECT_LT(inchesHigh, paperHigh);
        // The side that limits the scaling must fill more than 80 percent of its paper side. In
        // the example above 10 / 11 is about 0.91; the other side may fall well short.
        EXPECT_GT(std::max(inchesWide / paperWide, inchesHigh / paperHigh), 0.8);
    }
}

} // namespace
