// The import wizard's source grid, element list and "Header Row" box, filled
// by the readers through the window's operations: what the user sees is what
// the readers wrote, also when a file is refused part-way.

#include "import/frmCSVWizard.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/LineListBox.h"
#include "platform/ListBox.h"
#include "platform/TextGridModel.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "support/FixedSize.h"
#include "support/TestDrive.h"
#include "support/WindowEdges.h"

#include <QStringList>

using tarnwick::test::DriveTest;

namespace {

// Each test writes a source file to the test drive, lets the wizard read it and compares the whole
// grid as text. Wizard() hands out the window with its grid newly set up. The readers ParseCSV and
// ParseXML, or the single steps from OpenSource to ParseLineToGrid, fill it. Shown() then turns
// the grid's model into one string a row, so a missing, extra or shifted cell shows up in a single
// comparison. Two tests show the window instead and check its layout and size in both views.
class frmCSVWizardTest : public DriveTest {
protected:
    frmCSVWizard& Wizard() {
        frmCSVWizard& wizard = vb::Forms::Get<frmCSVWizard>();
        wizard.InitDataGrid();
        return wizard;
    }

    // The grid as the window shows it, "cell|cell|..." a row: the fixed row
    // (the column headers) first.
    static QStringList Shown(const vb::FlexGrid& grid) {
        // The rows come from the Qt model, which keeps the fixed row as its horizontal header.
        // Rows() does count that row: one data line gives Rows() 2 but rowCount() 1.
        const auto* model = grid.model();
        QStringList names;
        for (int col = 0; col < model->columnCount(); ++col)
            names << model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        QStringList rows = {names.join(QLatin1Char('|'))};
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < model->columnCount(); ++col)
                cells << model->index(row, col).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
};

} // namespace

TEST_F(frmCSVWizardTest, TheReadersControlsStandWhereTheWindowPutsThem) {
    frmCSVWizard& wizard = Wizard();
    EXPECT_EQ(wizard.Caption(), "CSV Load Wizard");
    EXPECT_EQ(vb::PixelsToTwips(wizard.DataGridView1->x()), 120);
    EXPECT_EQ(vb::PixelsToTwips(wizard.DataGridView1->y()), 4080);
    // This test never shows the window, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the list would appear once the wizard does.
    EXPECT_FALSE(wizard.lbScratch->isVisibleTo(&wizard));
    EXPECT_EQ(wizard.cbHeaderRow->text(), "Header Row");
    EXPECT_EQ(wizard.cbHeaderRow->Value(), 1) << "ticked at start";
    EXPECT_EQ(wizard.DataGridView1->Rows(), 1);
    EXPECT_EQ(wizard.DataGridView1->Cols(), 1);
}

TEST_F(frmCSVWizardTest, NeitherViewShowsASliverOfAControlAtItsEdge) {
    WriteFile("IMPORTS/LISTINGS.CSV", "Address,City\r\n1 Elm St,Springfield\r\n");
    frmCSVWizard& wizard = Wizard();
    // The path has to be set before Show(), because activating the window is what reads the
    // source.
    wizard.SourceFile = QStringLiteral("C:\\IMPORTS\\LISTINGS.CSV");
    wizard.Show(); // activates it: the source is read
    ASSERT_EQ(wizard.DataGridView1->Rows(), 2);
    EXPECT_EQ(tarnwick::test::ControlsCutAtTheEdge(wizard), QStringList()) << "simple view";
    // In the simple view the log's top edge lies at or beyond the bottom of the client area, so
    // none of it can be seen. The advanced view must then hold the whole log, not just its top.
    EXPECT_GE(wizard.ListBox1->y(), wizard.Client()->height()) << "the log lies below";
    wizard.btnShowAdvanced1->click();
    EXPECT_EQ(tarnwick::test::ControlsCutAtTheEdge(wizard), QStringList()) << "advanced view";
    EXPECT_TRUE(wizard.Client()->rect().contains(wizard.ListBox1->geometry())) << "the log";
    wizard.btnShowAdvanced2->click();
    EXPECT_EQ(tarnwick::test::ControlsCutAtTheEdge(wizard), QStringList()) << "simple view again";
    wizard.Unload();
}

TEST_F(frmCSVWizardTest, TheUserCannotResizeEitherViewAndVAndCaretChangeItsHeight) {
    using tarnwick::test::HasFixedSize;
    WriteFile("IMPORTS/LISTINGS.CSV", "Address,City\r\n1 Elm St,Springfield\r\n");
    frmCSVWizard& wizard = Wizard();
    wizard.SourceFile = QStringLiteral("C:\\IMPORTS\\LISTINGS.CSV");
    wizard.Show();
    EXPECT_TRUE(HasFixedSize(wizard)) << "simple view";
    EXPECT_EQ(vb::PixelsToTwips(wizard.width()), 12165);
    EXPECT_EQ(vb::PixelsToTwips(wizard.height()), 7065);
    wizard.btnShowAdvanced1->click();
    EXPECT_TRUE(HasFixedSize(wizard)) << "advanced view";
    EXPECT_EQ(vb::PixelsToTwips(wizard.width()), 12165);
    // Only the height changes: 10935 - 7065 = 3870 twips more, with the width still 12165. The
    // fixed size is checked again after each click, since a switch could change the height and
    // leave the window resizable.
    EXPECT_EQ(vb::PixelsToTwips(wizard.height()), 10935) << "as tall as the log needs";
    wizard.btnShowAdvanced2->click();
    EXPECT_TRUE(HasFixedSize(wizard)) << "simple view again";
    EXPECT_EQ(vb::PixelsToTwips(wizard.height()), 7065);
    wizard.Unload();
}

TEST_F(frmCSVWizardTest, ADelimitedFileFillsTheGridWithAndWithoutItsHeaderRow) {
    WriteFile("DATA/LIST.CSV",
              "Address;City\r\n1 Main St;\"Spring;field\"\r\n\r\n2 Oak;Shelby\r\n");
    frmCSVWizard& wizard = Wizard();
    wizard.ParseCSV("C:\\DATA\\LIST.CSV");
    // The delimiter inside the quotes stays part of its cell, and the empty third line gives no
    // row. Each string starts with a bar because the first column is blank when a delimited file
    // is read.
    EXPECT_EQ(Shown(*wizard.DataGridView1),
              QStringList({"|Address|City", "|1 Main St|Spring;field", "|2 Oak|Shelby"}));
    EXPECT_EQ(wizard.Delimiter(), ";");

    // The same window reads the file twice, so the grid is set up anew first. The box must be
    // changed before ParseCSV, which then makes up the column names and keeps the file's first
    // line as data.
    wizard.InitDataGrid();
    wizard.cbHeaderRow->setValue(0);
    wizard.ParseCSV("C:\\DATA\\LIST.CSV");
    EXPECT_EQ(Shown(*wizard.DataGridView1),
              QStringList({"|Field  1|Field  2", "|Address|City", "|1 Main St|Spring;field",
                           "|2 Oak|Shelby"}));
}

TEST_F(frmCSVWizardTest, TheStepsReadOneLineAtATime) {
    WriteFile("DATA/LIST.TXT", "A|B\n12\" x|y\n");
    frmCSVWizard& wizard = Wizard();
    wizard.OpenSource("C:\\DATA\\LIST.TXT");
    const QString header = wizard.ReadLine();
    // The delimiter is worked out from the raw header line, before any line is split into the
    // grid.
    wizard.DetectDelimiter(header);
    EXPECT_EQ(wizard.Delimiter(), "|");
    wizard.ParseLineToGrid(wizard.CleanLine(header), true);
    const QString line = wizard.CleanLine(wizard.ReadLine());
    EXPECT_EQ(line, "12 x|y");
    // The result is the number of delimiters outside quotes, not of fields: the bar in "a|b" is
    // skipped and one is left, although the text has two fields. The quotes also leave QuoteFlag()
    // set, and the next line must still be split correctly after that.
    EXPECT_EQ(wizard.CountFields("\"a|b\"|c"), 1);
    EXPECT_TRUE(wizard.QuoteFlag());
    wizard.ParseLineToGrid(line, false);
    EXPECT_EQ(Shown(*wizard.DataGridView1), QStringList({"|A|B", "|12 x|y"}));
    EXPECT_EQ(wizard.ReadLine(), "") << "the end of the file";
}

TEST_F(frmCSVWizardTest, AnXmlFileFillsTheElementListAndTheGrid) {
    WriteFile("DATA/LIST.XML", "<?xml version=\"1.0\"?>\n<Listings>\n<Listing>\n"
                               "<Address>1 Main St</Address>\n<City>Springfield</City>\n"
                               "</Listing>\n<Listing>\n<Address>2 Oak</Address>\n"
                               "</Listing>\n</Listings>\n");
    frmCSVWizard& wizard = Wizard();
    wizard.ParseXML("C:\\DATA\\LIST.XML");
    // Address occurs in both listings but is listed once, and the enclosing Listings and Listing
    // are not listed. The list's order is also the order of the columns.
    EXPECT_EQ(wizard.lbScratch->ListCount(), 2);
    EXPECT_EQ(wizard.lbScratch->List(0), "Address");
    EXPECT_EQ(wizard.lbScratch->List(1), "City");
    // The second listing has no City, so its cell stays empty and the row keeps both columns.
    // Unlike a delimited file, there is no blank first column.
    EXPECT_EQ(Shown(*wizard.DataGridView1),
              QStringList({"Address|City", "1 Main St|Springfield", "2 Oak|"}));
}

TEST_F(frmCSVWizardTest, ARefusedFileShowsTheRowsReadBeforeIt) {
    WriteFile("DATA/LIST.CSV", "A,B\n1,2\n" + QByteArray(300, ',') + "\n3,4\n");
    frmCSVWizard& wizard = Wizard();
    // Caught by hand because the error's number and text are checked too, which EXPECT_THROW
    // cannot do.
    try {
        wizard.ParseCSV("C:\\DATA\\LIST.CSV");
        ADD_FAILURE() << "read";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), vb::ErrNo::SubscriptOutOfRange);
        EXPECT_TRUE(error.description().startsWith("Line 3 of 'C:\\DATA\\LIST.CSV'"));
    }
    // Nothing of the refused line is left in the grid, not even a row of blanks.
    EXPECT_EQ(Shown(*wizard.DataGridView1), QStringList({"|A|B", "|1|2"}));
    EXPECT_THROW(wizard.ParseCSV("C:\\DATA\\NONE.CSV"), vb::VbError);
}
