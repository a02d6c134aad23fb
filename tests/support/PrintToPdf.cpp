/*
 * Names a PDF in the temporary folder as the print target before each test and resets the printer
 * after it.
 */
#include "PrintToPdf.h"

#include "platform/Printer.h"

#include <QDir>

namespace tarnwick::test {

void PrintToPdfTest::SetUp() {
    ASSERT_TRUE(folder_.isValid());
    pdf_ = folder_.filePath(QStringLiteral("printout.pdf"));
    qputenv("TARNWICK_PRINT_TO", pdf_.toLocal8Bit());
}

void PrintToPdfTest::TearDown() {
    // The job is dropped while the variable still names the PDF.
    vb::Printer::Default().KillDoc();
    vb::Printer::FailOnPage(0);
    qunsetenv("TARNWICK_PRINT_TO");
}

QStringList PrintToPdfTest::FilesBesidePdf() const {
    return QDir(folder_.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace tarnwick::test
