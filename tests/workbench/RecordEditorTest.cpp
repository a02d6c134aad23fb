// The record editor opened from the main window and worked as a user works
// it: what OK, Cancel and the close box store, the street check, leaving a
// box (restores and added zeroes), the colours of conflicting boxes, the
// editor's effective-date box, a save the Ledgerly refuses, and a record
// that is gone when the editor opens.

#include "RecordEditorWindow.h"

#include "common/frmPickDate.h"
#include "platform/Buttons.h"
#include "platform/Database.h"
#include "platform/DialogScript.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MonthCalendar.h"
#include "platform/MsgBox.h"
#include "platform/RichTextBox.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "support/FixedSize.h"
#include "support/SqlFile.h"
#include "workbench/frmEdit.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

using tarnwick::test::RecordEditorWindow;
using vb::DialogScript;

namespace {

constexpr long White = 0xFFFFFF;
constexpr long LightRed = 0xC0C0FF;
constexpr long LightYellow = 0xC0FFFF;

// Around the effective date 12/15/2009: a sold listing, a listing whose key
// was stored in lower case and whose current list values and sale are
// blank, and a listing the user set aside (mark "2").
const QString Listings = QStringLiteral(
    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, ORIGLISTPRICE, "
    "LASTLISTDATE, LASTLISTPRICE, SALEDATE, SELLINGPR, SELECTED) VALUES "
    "('12 OAK ST', '12 Oak St', 'Springfield', 'IL', '62701', '2009-03-01', 250000, "
    "'2009-04-01', 245000, '2009-06-15', 240000, '1'),"
    "('3 elm st', '3 elm st', 'Chatham', 'IL', '62629', '2009-05-10', 310000, "
    "'1900-01-01', 0, '1900-01-01', 0, '1'),"
    "('7 PINE ST', '7 Pine St', 'Springfield', 'IL', '62702', '2009-11-20', 199000, "
    "'1900-01-01', 0, '1900-01-01', 0, '2');"
    "UPDATE COMPS SET CONTRACTDATE = '1900-01-01', LISTCANCELDATE = '1900-01-01';");

class RecordEditorTest : public RecordEditorWindow {
protected:
    frmMain& ConnectListings(const QString& file = "HELD.MDB") {
        MakeLedgerly(file, Listings);
        frmMain& main = Connect(file);
        main.txtBaseDate->setText("12/15/2009");
        return main;
    }
    // The last box shown, then the script forgets it.
    vb::ShownDialog LastBox() {
        EXPECT_FALSE(DialogScript::Shown().isEmpty());
        const vb::ShownDialog shown =
            DialogScript::Shown().isEmpty() ? vb::ShownDialog{} : DialogScript::Shown().last();
        return shown;
    }
};

} // namespace

// ---- What OK, Cancel and the close box store ----

TEST_F(RecordEditorTest, OkStoresThePlaceholdersTheSaleCopiesAndTheKeyUpperCased) {
    ConnectListings();
    Edit("3 elm st", [&](frmEdit& editor) {
        EXPECT_EQ(editor.txtStreet->Text(), "3 elm st");
        EXPECT_EQ(editor.txtOrigListDate->Text(), "5/10/2009");
        EXPECT_EQ(editor.txtSaleDate->Text(), "") << "the empty date shows as a blank";
        EXPECT_EQ(editor.txtSellingPr->Text(), "");
        // A blanked original list date gets the date it held when the window was activated.
        Enter(editor.txtOrigListDate, "");
        Enter(editor.txtContractDate, "13/45/2009");
        Click(editor.cmdOK);
    });
    EXPECT_EQ(StoredRow("3 ELM ST", "CENTRALKEY, ORIGLISTDATE, CONTRACTDATE, SALEDATE, "
                                    "SELLINGPR, SALEFLD, PRICEFLD"),
              "3 ELM ST|2009-05-10|1900-01-01|1900-01-01|0.0|<Null>|<Null>");
    EXPECT_EQ(CurrentKey, "3 ELM ST");
    EXPECT_EQ(main_->txtCentralKey->Text(), "3 ELM ST") << "the key box shows the new key";

    // Enter straight after typing a price in thousands: the box is left
    // first, so its zeroes are added before OK stores it.
    Edit("12 OAK ST", [&](frmEdit& editor) {
        Enter(editor.txtSellingPr, "450");
        Key(editor, Qt::Key_Return);
        EXPECT_FALSE(editor.IsLoaded()) << "Enter pressed OK";
    });
    EXPECT_EQ(StoredRow("12 OAK ST", "SELLINGPR, PRICEFLD, SALEDATE, SALEFLD, SELECTED"),
              "450000.0|450000.0|2009-06-15|2009-06-15|1");
}

TEST_F(RecordEditorTest, AnAddedRecordFilledInWithTheKeyboardIsStoredAndMarked) {
    ConnectListings();
    Add("5 birch ct", [&](frmEdit& editor) {
        EXPECT_EQ(editor.focusWidget(), editor.txtOrigListDate);
        EXPECT_EQ(editor.txtOrigListDate->BackColor(), LightRed) << "the required date is empty";
        QTest::keyClicks(editor.txtOrigListDate, "3/1/2009");
        for (const char* value : {"450", "4/1/2009", "440", "", "", "6/15/2009", "430"}) {
            Tab(editor);
            QTest::keyClicks(editor.focusWidget(), value);
        }
        Key(editor, Qt::Key_Return);
    });
    EXPECT_EQ(StoredRow("5 BIRCH CT", "ADDRESS, ORIGLISTDATE, ORIGLISTPRICE, LASTLISTDATE, "
                                      "LASTLISTPRICE, SALEDATE, SELLINGPR, PRICEFLD, SELECTED"),
              "5 birch ct|2009-03-01|450000.0|2009-04-01|440000.0|2009-06-15|430000.0|430000.0|1");
    EXPECT_EQ(GridKey(GridRow()), "5 BIRCH CT");

    // A date that is no date, over an empty box, is not put back; OK stores the empty date.
    Add("6 birch ct", [&](frmEdit& editor) {
        Enter(editor.txtOrigListDate, "13/45/2009");
        Tab(editor);
        EXPECT_EQ(editor.txtOrigListDate->Text(), "13/45/2009");
        Click(editor.cmdOK);
    });
    EXPECT_EQ(StoredRow("6 BIRCH CT", "ORIGLISTDATE, ORIGLISTPRICE, SELECTED"), "1900-01-01|0.0|0");
}

TEST_F(RecordEditorTest, CancelDropsTheEditsAndTheCloseBoxKeepsOnlyWhatWasTyped) {
    ConnectListings();
    Edit("12 OAK ST", [&](frmEdit& editor) {
        Enter(editor.txtSellingPr, "999");
        Tab(editor);
        Key(editor, Qt::Key_Escape);
        EXPECT_FALSE(editor.IsLoaded()) << "Escape is Cancel";
    });
    EXPECT_EQ(StoredRow("12 OAK ST", "SELLINGPR, PRICEFLD"), "240000.0|<Null>");

    // The close box: the typed street and city are stored, the street check's
    // new key and OK's placeholders and copies are not.
    Edit("3 elm st", [&](frmEdit& editor) {
        Enter(editor.txtStreet, "9 New Rd");
        Tab(editor);
        EXPECT_EQ(editor.EditKey, "9 NEW RD");
        Enter(editor.txtCity, "Rochester");
        Enter(editor.txtSellingPr, "280");
        Tab(editor);
        editor.close();
        EXPECT_FALSE(editor.IsLoaded());
    });
    EXPECT_EQ(StoredRow("3 elm st", "CENTRALKEY, ADDRESS, CITY, SELLINGPR, PRICEFLD, SALEDATE"),
              "3 elm st|9 New Rd|Rochester|280000.0|<Null>|1900-01-01");
}

// ---- Entries the editor makes for the user ----

TEST_F(RecordEditorTest, CalendarPicksClearsAndTheOriginalValuesAreTheUsersEntries) {
    ConnectListings();
    QStringList prompts;
    const auto pick = [&](int year, int month, int day) {
        DialogScript::DriveForm("frmPickDate", [&prompts, year, month, day](QWidget& window) {
            auto& picker = static_cast<frmPickDate&>(window);
            prompts << picker.Caption();
            picker.calCalendar->setValue(vb::Date::FromYMD(year, month, day));
            picker.cmdOK->click();
        });
    };
    Edit("12 OAK ST", [&](frmEdit& editor) {
        pick(2009, 7, 1);
        Click(editor.imaContractDate);
        EXPECT_EQ(editor.txtContractDate->Text(), "7/1/2009");
        EXPECT_EQ(editor.focusWidget(), editor.txtListCancelDate)
            << "the box after the date is next";
        pick(2009, 2, 1);
        Click(editor.imaCurrListDate);
        EXPECT_EQ(editor.txtCurrListDate->BackColor(), LightYellow) << "before the original";

        // The current list values from the original ones, a sale price cleared by its caption.
        Click(editor.cmdUseOrig);
        EXPECT_EQ(editor.txtCurrListDate->Text(), "3/1/2009");
        EXPECT_EQ(editor.txtCurrListPrice->Text(), "250000");
        DoubleClick(editor.lblSalePrice);
        EXPECT_EQ(editor.txtSellingPr->Text(), "");
        Enter(editor.txtOrigListDate, "x");
        pick(2009, 8, 1);
        Click(editor.imaSaleDate);
        Click(editor.cmdOK);
    });
    EXPECT_EQ(prompts,
              (QStringList{"Contract Date must be on or after 3/1/2009",
                           "Current Listing Date must be on or after 3/1/2009", "Sale Date:"}))
        << "the original list date names the earliest date while it is valid";
    EXPECT_EQ(StoredRow("12 OAK ST", "ORIGLISTDATE, CONTRACTDATE, LASTLISTDATE, LASTLISTPRICE, "
                                     "SALEDATE, SELLINGPR, SALEFLD"),
              "2009-03-01|2009-07-01|2009-03-01|250000.0|2009-08-01|0.0|2009-08-01");
}

TEST_F(RecordEditorTest, TabWalksTheWindowInItsOrderAndAltPressesTheButtons) {
    ConnectListings();
    Edit("12 OAK ST", [&](frmEdit& editor) {
        EXPECT_EQ(editor.windowTitle(), "Edit");
        EXPECT_TRUE(tarnwick::test::HasFixedSize(editor));
        EXPECT_EQ(vb::PixelsToTwips(editor.width()), 12360);
        EXPECT_EQ(vb::PixelsToTwips(editor.height()), 6000);
        editor.txtBaseDate->setFocus();
        QStringList walk;
        for (int step = 0; step < 18; ++step) {
            Tab(editor);
            walk << editor.focusWidget()->objectName();
        }
        EXPECT_EQ(walk, (QStringList{"txtStreet", "txtCity", "txtState", "txtZip",
                                     "txtOrigListDate", "txtOrigListPrice", "txtCurrListDate",
                                     "txtCurrListPrice", "txtContractDate", "txtListCancelDate",
                                     "txtSaleDate", "txtSellingPr", "rtxtInfo", "cmdUseOrig",
                                     "cmdOK", "cmdCancel", "txtBaseDate", "txtStreet"}))
            << "the list of remembered cities is hidden without /V";
        for (vb::TextBox* price :
             {editor.txtOrigListPrice, editor.txtCurrListPrice, editor.txtSellingPr})
            EXPECT_TRUE(price->alignment() & Qt::AlignRight);
        EXPECT_TRUE(editor.Command1->isHidden());
        EXPECT_TRUE(editor.Command2->isHidden());

        Enter(editor.txtCurrListPrice, "");
        QTest::keyClick(editor.focusWidget(), Qt::Key_U, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor.txtCurrListPrice->Text() == "250000"; }))
            << "Alt+U is Use Orig. Date/Price";
        QTest::keyClick(editor.focusWidget(), Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.IsLoaded(); })) << "Alt+C is Cancel";
    });
}

TEST_F(RecordEditorTest, AnAccessKeyLeavesThePriceBoxFirstAsAClickDoes) {
    ConnectListings();
    // The sale price gets its thousands before OK stores it and its copy.
    Edit("12 OAK ST", [&](frmEdit& editor) {
        Enter(editor.txtSellingPr, "450");
        QTest::keyClick(editor.txtSellingPr, Qt::Key_O, Qt::AltModifier);
        EXPECT_FALSE(editor.IsLoaded()) << "Alt+O is OK";
    });
    EXPECT_EQ(StoredRow("12 OAK ST", "SELLINGPR, PRICEFLD"), "450000.0|450000.0");

    // The original price gets its thousands before it is copied.
    Edit("12 OAK ST", [&](frmEdit& editor) {
        Enter(editor.txtOrigListPrice, "210");
        QTest::keyClick(editor.txtOrigListPrice, Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(editor.focusWidget(), editor.cmdUseOrig);
        EXPECT_EQ(editor.txtOrigListPrice->Text(), "210000");
        EXPECT_EQ(editor.txtCurrListPrice->Text(), "210000");
        QTest::keyClick(editor.focusWidget(), Qt::Key_O, Qt::AltModifier);
        EXPECT_FALSE(editor.IsLoaded());
    });
    EXPECT_EQ(StoredRow("12 OAK ST", "ORIGLISTPRICE, LASTLISTPRICE"), "210000.0|210000.0");
}

// ---- The street check ----

TEST_F(RecordEditorTest, OnlyAnotherRecordsKeyIsADuplicateStreet) {
    ConnectListings();
    Edit("12 OAK ST", [&](frmEdit& editor) {
        // Another record's key, typed in another case.
        Enter(editor.txtStreet, "7 pine st");
        Tab(editor);
        const QString message =
            "Please enter a unique street address. 7 PINE ST already exists in the datafile.";
        EXPECT_EQ(editor.rtxtInfo->Text(), message);
        editor.rtxtInfo->setSelStart(0);
        editor.rtxtInfo->setSelLength(static_cast<int>(message.size()));
        EXPECT_TRUE(editor.rtxtInfo->SelBold());
        EXPECT_EQ(editor.rtxtInfo->SelFontSize(), 16);
        EXPECT_EQ(editor.rtxtInfo->SelColor(), 0xFF);
        EXPECT_EQ(editor.EditKey, "12 OAK ST");
        EXPECT_EQ(editor.txtStreet->Text(), "7 pine st") << "the typed street stays";

        // An emptied street gets the key back.
        Enter(editor.txtStreet, "");
        Tab(editor);
        EXPECT_EQ(editor.txtStreet->Text(), "12 OAK ST");

        // Away to a new street and back to the row's own key in lower case.
        editor.rtxtInfo->setText("");
        Enter(editor.txtStreet, "8 Maple Dr");
        Tab(editor);
        EXPECT_EQ(editor.EditKey, "8 MAPLE DR");
        Enter(editor.txtStreet, "12 oak st");
        Tab(editor);
        EXPECT_EQ(editor.EditKey, "12 OAK ST") << "the row's own key is no duplicate";
        EXPECT_EQ(editor.rtxtInfo->Text(), "");
        Click(editor.cmdOK);
    });
    EXPECT_EQ(StoredKeys(), (QStringList{"12 OAK ST", "3 elm st", "7 PINE ST"}));
    EXPECT_EQ(StoredRow("12 OAK ST", "ADDRESS"), "12 oak st");

    // A duplicate street leaves the key alone at OK; the street is stored as typed.
    Edit("12 OAK ST", [&](frmEdit& editor) {
        Enter(editor.txtStreet, "3 ELM ST");
        Tab(editor);
        EXPECT_TRUE(editor.rtxtInfo->Text().contains("3 ELM ST already exists"));
        Click(editor.cmdOK);
    });
    EXPECT_EQ(StoredRow("12 OAK ST", "ADDRESS"), "3 ELM ST");
}

TEST_F(RecordEditorTest, KeysWithQuotesAndStarsAreEditedAndCheckedAsTheyAre) {
    MakeLedgerly("QUOTES.MDB", "INSERT INTO COMPS (CENTRALKEY, ADDRESS) VALUES "
                               "('O''HARA LN', 'O''Hara Ln'), ('1* STAR CT', '1* Star Ct');");
    Connect("QUOTES.MDB").txtBaseDate->setText("12/15/2009");
    Edit("o'hara ln", [&](frmEdit& editor) {
        EXPECT_EQ(editor.txtStreet->Text(), "O'Hara Ln");
        Enter(editor.txtStreet, "1* star ct");
        Tab(editor);
        EXPECT_TRUE(editor.rtxtInfo->Text().contains("1* STAR CT already exists"));
        editor.rtxtInfo->setText("");
        Enter(editor.txtStreet, "o'hara ln");
        Tab(editor);
        EXPECT_EQ(editor.rtxtInfo->Text(), "") << "its own key";
        Enter(editor.txtSellingPr, "199000");
        Click(editor.cmdOK);
    });
    EXPECT_EQ(StoredRow("O'HARA LN", "ADDRESS, SELLINGPR"), "o'hara ln|199000.0");
}

// ---- Leaving a value box ----

TEST_F(RecordEditorTest, LeavingAPriceAddsTheThousandsAndPutsBackTheLastGoodValue) {
    ConnectListings();
    struct Case {
        bool addZeroes;
        const char* typed;
        const char* left;
    };
    const Case cases[] = {
        {true, "450", "450000"}, {true, "450.00", "450"},  {true, "999", "999000"},
        {true, "1000", "1000"},  {true, "1,250", "1250"},  {false, "450", "450"},
        {false, "999", "999"},   {false, "450.75", "450"}, {true, "abc", "240000"},
        {true, "", ""},
    };
    Edit("12 OAK ST", [&](frmEdit& editor) {
        for (const Case& c : cases) {
            AddZeroes = c.addZeroes;
            Enter(editor.txtSellingPr, "240000");
            Tab(editor);
            Enter(editor.txtSellingPr, c.typed);
            Tab(editor);
            EXPECT_EQ(editor.txtSellingPr->Text().toStdString(), c.left)
                << c.typed << (c.addZeroes ? " with" : " without") << " ADDZEROES";
        }
        // Dates: an invalid entry over a valid date puts the date back; over an
        // empty optional box it stays, light yellow.
        Enter(editor.txtSaleDate, "13/45/2009");
        Tab(editor);
        EXPECT_EQ(editor.txtSaleDate->Text(), "6/15/2009");
        Enter(editor.txtContractDate, "13/45/2009");
        Tab(editor);
        EXPECT_EQ(editor.txtContractDate->Text(), "13/45/2009");
        EXPECT_EQ(editor.txtContractDate->BackColor(), LightYellow);
        EXPECT_EQ(editor.txtContractDate->ToolTipText(),
                  "Provide a valid date that is greater than 1/1/1900");
        Click(editor.cmdCancel);
    });
}

// ---- Colours of boxes that conflict ----

TEST_F(RecordEditorTest, ConflictsColourTheOtherBoxUntilItsOwnHandlingRuns) {
    ConnectListings();
    Edit("12 OAK ST", [&](frmEdit& editor) {
        // A valid sale price without sale and contract date: the empty sale
        // date box turns red with the conflict's tooltip.
        Enter(editor.txtSaleDate, "");
        EXPECT_EQ(editor.txtSaleDate->BackColor(), LightRed);
        EXPECT_EQ(editor.txtSaleDate->ToolTipText(),
                  "When there is a sale price, there must be a sale date or a contract date");
        // A sale date that is no date is red too, but keeps its own tooltip.
        QTest::keyClicks(editor.txtSaleDate, "x");
        EXPECT_EQ(editor.txtSaleDate->BackColor(), LightRed);
        EXPECT_EQ(editor.txtSaleDate->ToolTipText(),
                  "Provide a valid date that is greater than 1/1/1900");
        // Emptying both the sale date and the sale price returns both to white.
        Enter(editor.txtSaleDate, "");
        Enter(editor.txtSellingPr, "");
        EXPECT_EQ(editor.txtSaleDate->BackColor(), White);
        EXPECT_EQ(editor.txtSellingPr->BackColor(), White);

        // A contract date and a list-cancel date both valid.
        Enter(editor.txtContractDate, "7/1/2009");
        Enter(editor.txtListCancelDate, "8/1/2009");
        EXPECT_EQ(editor.txtContractDate->BackColor(), White) << "not handled again yet";
        Enter(editor.txtContractDate, "7/2/2009");
        EXPECT_EQ(editor.txtContractDate->BackColor(), LightRed);
        EXPECT_EQ(editor.txtContractDate->ToolTipText(),
                  "When there is a list cancel date, there shouldn't be a contract date.");
        EXPECT_EQ(editor.txtListCancelDate->BackColor(), LightYellow);
        EXPECT_EQ(editor.txtListCancelDate->ToolTipText(),
                  "When there is a saledate, saleprice and/or a contract date, there "
                  "shouldn't be a list cancel date.");
        // Clearing the list-cancel date by its caption leaves the contract
        // date red until the contract date's own handling runs again.
        DoubleClick(editor.lblListCancelDate);
        EXPECT_EQ(editor.txtListCancelDate->Text(), "");
        EXPECT_EQ(editor.focusWidget(), editor.txtListCancelDate);
        EXPECT_EQ(editor.txtContractDate->BackColor(), LightRed);
        Enter(editor.txtOrigListDate, "3/2/2009"); // the original list date starts it again
        EXPECT_EQ(editor.txtContractDate->BackColor(), White);

        // A double click on the frame of the value boxes clears all eight.
        DoubleClick(editor.fraNonAddrFields1);
        for (vb::TextBox* box :
             {editor.txtOrigListDate, editor.txtOrigListPrice, editor.txtCurrListDate,
              editor.txtCurrListPrice, editor.txtContractDate, editor.txtListCancelDate,
              editor.txtSaleDate, editor.txtSellingPr})
            EXPECT_EQ(box->Text(), "") << box->Name().toStdString();
        Click(editor.cmdCancel);
    });
    EXPECT_EQ(StoredRow("12 OAK ST", "ORIGLISTDATE, CONTRACTDATE, SELLINGPR"),
              "2009-03-01|1900-01-01|240000.0");
}

// ---- The editor's effective-date box ----

TEST_F(RecordEditorTest, AHalfTypedEffectiveDateLeavesTheMarksAlone) {
    ConnectListings();
    const auto mark = [&] { return StoredRow("7 PINE ST", "SELECTED"); };
    ASSERT_EQ(mark(), "2") << "valid at 12/15/2009, set aside by the user";
    Edit("12 OAK ST", [&](frmEdit& editor) {
        EXPECT_EQ(editor.txtBaseDate->Text(), "12/15/2009") << "the date it was opened with";
        // 12/15/2009 edited into 11/25/2009 passes through 1/15/2009, before
        // the listing's original date of 11/20/2009.
        editor.txtBaseDate->setFocus();
        editor.txtBaseDate->setCursorPosition(2);
        QTest::keyClick(editor.txtBaseDate, Qt::Key_Backspace);
        EXPECT_EQ(editor.txtBaseDate->Text(), "1/15/2009");
        QTest::keyClicks(editor.txtBaseDate, "1");
        editor.txtBaseDate->setCursorPosition(4);
        QTest::keyClick(editor.txtBaseDate, Qt::Key_Backspace);
        QTest::keyClicks(editor.txtBaseDate, "2");
        EXPECT_EQ(editor.txtBaseDate->Text(), "11/25/2009");
        EXPECT_EQ(EffectiveDate, vb::Date::FromYMD(2009, 12, 15)) << "typing only colours";
        EXPECT_EQ(mark(), "2");
        // Committed on leaving the box: the pass runs at the new date.
        Tab(editor);
        EXPECT_EQ(EffectiveDate, vb::Date::FromYMD(2009, 11, 25));
        EXPECT_EQ(mark(), "2") << "still valid, and the user's mark stays";
        // A date after the original list date turns that box red at once.
        Enter(editor.txtBaseDate, "2/1/2009");
        Key(editor, Qt::Key_Return);
        EXPECT_TRUE(editor.IsLoaded()) << "Enter commits the date and stays";
        EXPECT_EQ(editor.txtOrigListDate->BackColor(), LightRed);
        EXPECT_EQ(editor.txtOrigListDate->ToolTipText(),
                  "The date must be on or before the Effective Appraisal Date.");
        EXPECT_EQ(mark(), "0");
        Click(editor.cmdCancel);
    });
}

TEST_F(RecordEditorTest, AnEffectiveDateThatIsNoValidDateOnlyTurnsTheBoxLightRed) {
    ConnectListings();
    const auto mark = [&] { return StoredRow("7 PINE ST", "SELECTED"); };
    // Applied, 1/5/2009 would come before both records' original list dates.
    const std::pair<const char*, int> leaving[] = {{"Tab", Qt::Key_Tab}, {"Enter", Qt::Key_Return}};
    Edit("12 OAK ST", [&](frmEdit& editor) {
        for (const auto& [name, key] : leaving) {
            Enter(editor.txtBaseDate, "1/5/09");
            Key(editor, key);
            EXPECT_EQ(editor.txtBaseDate->Text(), "1/5/09") << name;
            EXPECT_EQ(editor.txtBaseDate->BackColor(), LightRed) << name;
            EXPECT_EQ(EffectiveDate, vb::Date::FromYMD(2009, 12, 15)) << name;
            EXPECT_EQ(editor.txtOrigListDate->BackColor(), White) << name;
            EXPECT_EQ(mark(), "2") << name << ": no pass ran";
        }
        Click(editor.cmdCancel);
    });
}

// ---- Saves the Ledgerly refuses ----

class RefusedSaveTest : public RecordEditorTest {
protected:
    void SetUp() override {
        RecordEditorTest::SetUp();
        vb::Database::SetBusyTimeout(50);
    }
};

TEST_F(RefusedSaveTest, AKeyAnotherRecordTookMeanwhileKeepsTheEditorOpenAndTheFileAsItWas) {
    ConnectListings();
    const QString before = StoredRow("12 OAK ST", "*");
    Edit("12 OAK ST", [&](frmEdit& editor) {
        Enter(editor.txtStreet, "8 Maple Dr");
        Tab(editor);
        Enter(editor.txtSellingPr, "260");
        Tab(editor);
        // Another program stores the key before OK.
        tarnwick::test::RunSql(file_, "INSERT INTO COMPS (CENTRALKEY) VALUES ('8 MAPLE DR')");
        DialogScript::Answer(vb::vbOK);
        Click(editor.cmdOK);

        const vb::ShownDialog told = LastBox();
        EXPECT_EQ(told.text, "The record '12 OAK ST' could not be saved in the Ledgerly "
                             "'C:\\KVT\\DATA\\HELD.MDB': another record already has the same "
                             "address. The Ledgerly was not changed.\r\n\r\nUse another address, "
                             "or change the record that already has it.");
        EXPECT_TRUE(told.details.startsWith("Error -2147467259: ")) << told.details.toStdString();
        EXPECT_TRUE(told.details.contains("UNIQUE")) << "the database's words stay behind";
        EXPECT_TRUE(editor.IsLoaded()) << "the editor stays open";
        EXPECT_EQ(editor.txtStreet->Text(), "8 Maple Dr");
        EXPECT_EQ(editor.txtSellingPr->Text(), "260000");
        EXPECT_EQ(editor.txtCurrListDate->Text(), "4/1/2009") << "no placeholder is left";
        EXPECT_EQ(editor.EditKey, "8 MAPLE DR");
        EXPECT_EQ(StoredRow("12 OAK ST", "*"), before) << "nothing of the OK is stored";

        // Another street, and OK stores everything at once.
        Enter(editor.txtStreet, "9 Maple Dr");
        Tab(editor);
        Click(editor.cmdOK);
        EXPECT_FALSE(editor.IsLoaded());
    });
    EXPECT_EQ(StoredRow("9 MAPLE DR", "ADDRESS, SELLINGPR, PRICEFLD"),
              "9 Maple Dr|260000.0|260000.0");
    EXPECT_EQ(CurrentKey, "9 MAPLE DR");
}

TEST_F(RefusedSaveTest, AReadOnlyLedgerlyKeepsTheEditorOpenUntilCancel) {
    // One record the validity pass leaves as it is, so that only the editor writes.
    MakeLedgerly("HELD.MDB", Listings.section(';', 0, 0).section("),", 0, 0) + ");");
    QFile::setPermissions(Host("KVT/DATA/HELD.MDB"), QFile::ReadOwner);
    frmMain& main = Connect("HELD.MDB");
    main.txtBaseDate->setText("12/15/2009");
    const QString before = StoredRow("12 OAK ST", "*");
    Edit("12 OAK ST", [&](frmEdit& editor) {
        Enter(editor.txtCity, "Chatham");
        DialogScript::Answer(vb::vbOK);
        Click(editor.cmdOK);
        const vb::ShownDialog told = LastBox();
        EXPECT_TRUE(told.text.contains("could not be saved")) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains("read-only")) << told.text.toStdString();
        EXPECT_TRUE(editor.IsLoaded());
        EXPECT_EQ(editor.txtCity->Text(), "Chatham");

        // The close box cannot store it either, and says so.
        DialogScript::Answer(vb::vbOK);
        editor.close();
        EXPECT_TRUE(editor.IsLoaded());
        EXPECT_TRUE(LastBox().text.contains("read-only"));

        Click(editor.cmdCancel);
        EXPECT_FALSE(editor.IsLoaded()) << "Cancel still discards and closes";
    });
    EXPECT_EQ(StoredRow("12 OAK ST", "*"), before);
}

// ---- A record that is gone ----

TEST_F(RecordEditorTest, ARecordDeletedMeanwhileIsNotEditedAndNothingIsStored) {
    ConnectListings();
    TypeKey("12 OAK ST");
    tarnwick::test::RunSql(file_, "DELETE FROM COMPS WHERE CENTRALKEY = '12 OAK ST'");
    const QStringList before = Stored("SELECT * FROM COMPS ORDER BY CENTRALKEY");
    Edit("12 OAK ST", [&](frmEdit& editor) {
        const auto told = [&] {
            return editor.rtxtInfo->Text().contains("is no longer in the Ledgerly");
        };
        EXPECT_TRUE(told()) << "once the window is up, its focus in the first value box";
        for (vb::TextBox* box : {editor.txtStreet, editor.txtOrigListDate, editor.txtSellingPr}) {
            EXPECT_EQ(box->Text(), "");
            EXPECT_TRUE(box->isReadOnly());
        }
        // Going through the boxes leaves the message in view.
        Tab(editor);
        Click(editor.txtStreet);
        editor.txtBaseDate->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(told());
        Click(editor.cmdOK);
        EXPECT_FALSE(editor.IsLoaded());
    });
    QStringList after = Stored("SELECT * FROM COMPS ORDER BY CENTRALKEY");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_FALSE(StoredKeys().contains("12 OAK ST"));
}

TEST_F(RecordEditorTest, ALedgerlyThatCannotBeReadIsNamedAndTheEditorDoesNotOpen) {
    ConnectListings();
    TypeKey("12 OAK ST");
    // Another program moved the file away while the main window kept its records.
    ASSERT_TRUE(QFile::rename(file_, file_ + ".moved"));
    DialogScript::Answer(vb::vbOK);
    ClickButton(main_->cmdEdit);
    const vb::ShownDialog told = LastBox();
    EXPECT_TRUE(told.text.startsWith("The record '12 OAK ST' cannot be edited because the Ledgerly "
                                     "'C:\\KVT\\DATA\\HELD.MDB' could not be read: the file does "
                                     "not exist."))
        << told.text.toStdString();
    EXPECT_EQ(vb::Forms::Find<frmEdit>(), nullptr);
    DialogScript::Reset();
}
