// The main window's hidden developer aids: numbered test records and keys,
// and the tuner of the grid's column widths.

#include "ConnectedMainWindow.h"

#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DataGrid.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TextBox.h"
#include "platform/VbDate.h"
#include "workbench/frmMain.h"
#include "workbench/MainRecords.h"

#include <QDate>

using tarnwick::test::ConnectedMainWindow;
using vb::DialogScript;

namespace {

// Each test starts from an empty table, so the stored keys are exactly those the aids added. The
// aids are run through their buttons or by calling AddTestRecords and AddTestKeys directly.
class TestAidsTest : public ConnectedMainWindow {
protected:
    frmMain& ConnectEmpty() {
        MakeLedgerly("AIDS.MDB");
        return Connect("AIDS.MDB");
    }
};

} // namespace

TEST_F(TestAidsTest, TestRecordsAreNumberedFromTheStartPlusOneToTheStartPlusCountPlusOne) {
    frmMain& main = ConnectEmpty();
    // Blanks around a number are accepted in both boxes.
    main.txtNumRecords->setText(" 2");
    main.txtStartNum->setText("10 ");
    emit main.Command1->Click();

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The prices are compared inside the query, which gives 1 for true, so the test does not
    // depend on how a price is formatted. A count of 2 from start 10 gives 11, 12 and 13, one more
    // than the count.
    EXPECT_EQ(Stored("SELECT CENTRALKEY, ADDRESS, ORIGLISTDATE, SALEDATE, ORIGLISTPRICE = 2, "
                     "SELLINGPR = 3 FROM COMPS ORDER BY CENTRALKEY"),
              (QStringList{"11|11|" + today + "|" + today + "|1|1",
                           "12|12|" + today + "|" + today + "|1|1",
                           "13|13|" + today + "|" + today + "|1|1"}));
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 3) << "added to the record set as it is";
    EXPECT_EQ(main.adoLedgerly->recordset().EditMode(), vb::adEditNone) << "the last one is stored";

    // Keys only, from 1: the listing fields keep the table's defaults.
    main.txtNumRecords->setText("1");
    // The start box still holds 10, yet the keys are 2 and 3: this button always counts from 1.
    emit main.Command3->Click();
    EXPECT_EQ(Stored("SELECT CENTRALKEY, ADDRESS, SALEDATE, ORIGLISTDATE, SELECTED FROM COMPS "
                     "WHERE CENTRALKEY IN ('2', '3') ORDER BY CENTRALKEY"),
              (QStringList{"2|2|<Null>|1900-01-01|3", "3|3|<Null>|1900-01-01|3"}));
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(TestAidsTest, ACountOrStartThatIsNoNumberAddsNothing) {
    frmMain& main = ConnectEmpty();
    // An empty count is not taken as zero, because zero would still add one record.
    for (const auto& [count, start] :
         {std::pair{"two", "10"}, std::pair{"", "10"}, std::pair{"2", "x"}}) {
        main.AddTestRecords(*main.adoLedgerly, count, start);
        main.AddTestKeys(*main.adoLedgerly, count, start);
    }
    EXPECT_TRUE(StoredKeys().isEmpty());
    EXPECT_EQ(main.adoLedgerly->recordset().RecordCount(), 0);
}

TEST_F(TestAidsTest, AKeyThatIsTakenStopsTheRunWithoutLeavingARowPending) {
    frmMain& main = ConnectEmpty();
    // Count 0 from start 2 gives the single key 3, which the run below collides with.
    main.AddTestKeys(*main.adoLedgerly, "0", "2"); // key 3
    main.txtNumRecords->setText("2");              // keys 2, 3, 4 from start 1
    DialogScript::Answer(vb::vbOK, "another record already has the same address");
    emit main.Command3->Click();

    // Key 2 was stored before the collision at 3 and stays. The run stops there, so 4 is never
    // added.
    EXPECT_EQ(StoredKeys(), (QStringList{"2", "3"}));
    vb::Recordset& set = main.adoLedgerly->recordset();
    EXPECT_EQ(set.EditMode(), vb::adEditNone);
    EXPECT_EQ(set.RecordCount(), 2);
    // Moving would try to save a row still being edited, and the taken key would then bring a
    // second message.
    set.MoveFirst(); // nothing left to save
    EXPECT_EQ(DialogScript::Shown().size(), 1);
}

TEST_F(TestAidsTest, TheWidthTunerReadsAndSetsTheWidthOfTheCurrentColumn) {
    frmMain& main = ConnectEmpty();
    main.AddTestKeys(*main.adoLedgerly, "1", "1");
    Connect("AIDS.MDB");
    ClickCell(0, 3);
    ASSERT_EQ(main.txtColumn->Text(), "3") << "the grid keeps the column box on the current column";

    // The first click reads the width into the box. The second, after 1500 was typed, sets the
    // column to it.
    emit main.txtGetSetWidth->Click();
    EXPECT_EQ(main.txtWidth->Text(), "975");
    main.txtWidth->setText("1500");
    emit main.txtGetSetWidth->Click();
    EXPECT_EQ(main.tdbgData->Columns(3).Width(), 1500);

    // Also undoes the tuned width: column 3 goes from 1500 back to 975.
    SetGridColumnWidths(*main.tdbgData);
    double total = 0;
    for (int column = 0; column < 10; ++column)
        total += main.tdbgData->Columns(column).Width();
    EXPECT_EQ(main.tdbgData->Columns(0).Width(), 355);
    EXPECT_EQ(main.tdbgData->Columns(1).Width(), 2295);
    EXPECT_EQ(main.tdbgData->Columns(3).Width(), 975);
    // The three widths above make 3625, so the other seven columns must share 6825.
    EXPECT_EQ(total, 10450);
}
