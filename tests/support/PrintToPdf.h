#pragma once
// A fixture whose default printer is a PDF file in a folder of its own
// (TARNWICK_PRINT_TO), not yet written. After the test the program's
// printer holds no job, fails on no page, and there is no printer again.

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarnwick::test {

class PrintToPdfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every file in the PDF's folder, hidden ones too.
    QStringList FilesBesidePdf() const;

    QTemporaryDir folder_;
    QString pdf_; // the printer's file
};

} // namespace tarnwick::test
