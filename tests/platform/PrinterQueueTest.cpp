// The printer object on a CUPS queue (a PDF queue of the test's own): jobs on
// the queue's own paper, and only finished jobs reach it.

#include "platform/FailureWords.h"
#include "platform/Printer.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/PdfFile.h"
#include "support/PrivateCups.h"

using tarnwick::test::ErrorOf;
using tarnwick::test::PdfFile;
using tarnwick::test::PrivateCupsTest;

namespace {

// Legal paper in twips.
constexpr double LegalWidth = 12240;
constexpr double LegalHeight = 20160;

class PrinterQueueTest : public PrivateCupsTest {
protected:
    // FailOnPage is static, so its setting outlives the Printer it was made for. Clearing it here
    // covers a test that an ASSERT ends early; otherwise the next test could fail on a page.
    void TearDown() override {
        vb::Printer::FailOnPage(0);
        PrivateCupsTest::TearDown();
    }
};

TEST_F(PrinterQueueTest, OnlyAFinishedJobReachesTheQueueOnItsOwnPaper) {
    vb::Printer printer;
    EXPECT_EQ(printer.DeviceName(), queue_);
    EXPECT_EQ(printer.Width(), LegalWidth);
    EXPECT_EQ(printer.Height(), LegalHeight);

    // A cancelled job and a failed one: nothing is sent.
    printer.Print(QStringLiteral("cancelled"));
    printer.NewPage();
    printer.Print(QStringLiteral("cancelled"));
    printer.KillDoc();
    // The first Print begins page 1 and goes through; the error comes when NewPage asks for page
    // 2.
    vb::Printer::FailOnPage(2);
    printer.Print(QStringLiteral("failed"));
    EXPECT_EQ(ErrorOf([&] { printer.NewPage(); }), vb::ErrNo::PrinterError);
    // Cleared before the finished job below, which has a second page too.
    vb::Printer::FailOnPage(0);
    EXPECT_EQ(Jobs().join(QLatin1Char('\n')).toStdString(), "") << "jobs sent";
    EXPECT_EQ(TemporaryFiles().join(QLatin1Char(' ')).toStdString(), "");

    // A finished one, landscape: its pages are turned onto the queue's paper.
    printer.setOrientation(vb::vbPRORLandscape);
    // Landscape swaps the sides the program sees: the width is now 20160.
    EXPECT_EQ(printer.Width(), LegalHeight);
    printer.setCurrentX(1008);
    printer.setCurrentY(1008);
    printer.Print(QStringLiteral("Finished"));
    printer.NewPage();
    printer.Print(QStringLiteral("Second"));
    printer.EndDoc();
    EXPECT_EQ(TemporaryFiles().join(QLatin1Char(' ')).toStdString(), "");
    // The output is read only once the queue is done with the job; without it the page checks
    // below would have nothing to stand on.
    ASSERT_TRUE(AllJobsDone());
    EXPECT_EQ(Jobs().size(), 1);
    const PdfFile printed(output_);
    const auto pages = printed.Pages();
    ASSERT_EQ(pages.size(), 2);
    for (const auto& page : pages) {
        // The job was laid out 20160 wide, yet each page comes out 12240 wide and 20160 high, as
        // the queue's paper is.
        EXPECT_EQ(page.width, LegalWidth);
        EXPECT_EQ(page.height, LegalHeight);
    }
    EXPECT_TRUE(printed.Layout().contains(QStringLiteral("Finished")));
    EXPECT_TRUE(printed.Layout().contains(QStringLiteral("Second")));
}

// The queue still exists but takes no jobs, so printing goes well until EndDoc sends the job. The
// error must carry the queue's name in its description.
TEST_F(PrinterQueueTest, AQueueRefusingTheJobIs482NamingThePrinter) {
    (void)Cups(QStringLiteral("cupsreject"), {queue_});
    vb::Printer printer;
    printer.Print(QStringLiteral("refused"));
    try {
        printer.EndDoc();
        ADD_FAILURE() << "the job was taken";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), vb::ErrNo::PrinterError);
        EXPECT_TRUE(error.description().contains(queue_)) << error.description().toStdString();
        EXPECT_EQ(vb::FailureInWords(error), "the printer did not take the job");
    }
    // A refused job is dropped, not kept for another try: no page is open and its temporary file
    // is gone.
    EXPECT_EQ(printer.Page(), 0);
    EXPECT_EQ(TemporaryFiles().join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_EQ(Jobs().join(QLatin1Char('\n')).toStdString(), "") << "jobs sent";
}

} // namespace
