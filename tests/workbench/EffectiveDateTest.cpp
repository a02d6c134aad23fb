// The effective appraisal date of the main window: the starting date asked of
// the appraisal program, the date box worked as a user works it (typing,
// Enter, leaving the box, the calendar), the hidden list, and the validity
// pass that follows a date the user commits but never one typed on the way.

#include "ConnectedMainWindow.h"

#include "common/frmPickDate.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Image.h"
#include "platform/MonthCalendar.h"
#include "platform/MsgBox.h"
#include "platform/TabControl.h"
#include "platform/TextBox.h"
#include "platform/VbDate.h"
#include "support/SqlFile.h"
#include "support/StandInQel.h"
#include "workbench/EffectiveDate.h"
#include "workbench/frmEdit.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <functional>
#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using tarnwick::test::ConnectedMainWindow;
using vb::Date;
using vb::DialogScript;

namespace {

constexpr long White = 0xFFFFFF;
constexpr long LightRed = 0xC0C0FF;

// A listing the user chose ("2") that is valid from 12/10/2009 on, and an
// older unmarked listing valid at every date of these tests.
const QString TwoListings = QStringLiteral(
    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTDATE, LASTLISTDATE, ORIGLISTPRICE, "
    "LASTLISTPRICE, SELECTED) VALUES ('1 MAIN ST', '1 Main St', '2009-12-10', '2009-12-10', "
    "100000, 100000, '2');"
    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTDATE, LASTLISTDATE, ORIGLISTPRICE, "
    "LASTLISTPRICE, SELECTED) VALUES ('2 ELM ST', '2 Elm St', '2008-06-01', '2008-06-01', "
    "90000, 90000, NULL);");
const QString Chosen = QStringLiteral("1 MAIN ST");
const QString Older = QStringLiteral("2 ELM ST");
// The first tab's caption before any pass: a pass always rewrites it.
const QString NoPassYet = QStringLiteral("no pass yet");

QString Today() {
    return vb::ShortDate(Date::Today());
}

class EffectiveDateTest : public ConnectedMainWindow {
protected:
    void SetUp() override {
        ConnectedMainWindow::SetUp();
        EffectiveDate = Date();
    }
    void TearDown() override {
        EffectiveDate = Date();
        ConnectedMainWindow::TearDown();
    }

    // The window connected to the two listings, showing `start` as the
    // program set it, with the first tab's caption reset to tell a new pass.
    frmMain& ConnectAt(const QString& start) {
        // A fresh file each time: a test may start over while the last one is still open.
        const QString fileName = QStringLiteral("DATES%1.MDB").arg(++files_);
        MakeLedgerly(fileName, TwoListings);
        frmMain& main = Connect(fileName);
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        main.txtBaseDate->setText(start);
        SetMark(Chosen, "2");
        ForgetPass();
        return main;
    }
    void ForgetPass() { main_->tdgViewer->setTabCaption(0, NoPassYet); }
    bool PassRan() const { return main_->tdgViewer->TabCaption(0) != NoPassYet; }
    QString Caption() const { return main_->tdgViewer->TabCaption(0); }

    QString Mark(const QString& key) const {
        return Stored("SELECT IFNULL(SELECTED, '<Null>') FROM COMPS WHERE CENTRALKEY='" + key + "'")
            .value(0);
    }
    void SetMark(const QString& key, const QString& mark) {
        tarnwick::test::RunSql(file_, "UPDATE COMPS SET SELECTED='" + mark +
                                          "' WHERE CENTRALKEY='" + key + "'");
        main_->adoLedgerly->Refresh();
    }

    vb::TextBox& Box() { return *main_->txtBaseDate; }

    int files_ = 0;

    // The user replaces the box's whole text by typing, a key at a time.
    void TypeIntoBox(const QString& text) {
        Box().setFocus();
        Box().selectAll();
        QTest::keyClick(&Box(), Qt::Key_Backspace);
        QTest::keyClicks(&Box(), text);
        QCoreApplication::processEvents();
    }
    void PressEnter() {
        QTest::keyClick(&Box(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void LeaveBox() {
        main_->txtCentralKey->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
};

// ---- The starting date ----

TEST_F(EffectiveDateTest, WithoutTheAppraisalProgramTheStartingDateIsTodayQuietly) {
    frmMain& main = ConnectAt("12/31/2008");
    main.txtQelReportName->setText("C:\\REPORTS\\SMITH.RPT");
    main.cboBaseDate->AddItem("a stale entry");

    InitBaseDate(*main.txtBaseDate, *main.cboBaseDate);

    ASSERT_EQ(main.cboBaseDate->ListCount(), 1) << "the list is rebuilt";
    EXPECT_EQ(main.cboBaseDate->List(0), Today());
    EXPECT_EQ(Box().Text(), Today());
    EXPECT_EQ(Box().BackColor(), White);
    EXPECT_EQ(EffectiveDate, Date::Today());
    EXPECT_TRUE(PassRan()) << "a different text re-runs the pass over the open Ledgerly";
    EXPECT_TRUE(DialogScript::Shown().isEmpty()) << "no message";
}

TEST_F(EffectiveDateTest, TheReportsEffectiveDateIsTakenWhenItIsAValidDate) {
    const QString report = QStringLiteral("C:\\REPORTS\\SMITH.RPT");
    struct Case {
        const char* answer;   // the report's "OFFSCRN|11|2"
        const char* reported; // the list's second entry and the box's text; "" for none
        Date effective;
    };
    const Case cases[] = {
        {"12/31/2008", "12/31/2008", Date::FromYMD(2008, 12, 31)},
        {"1/5/2009", "01/05/2009", Date::FromYMD(2009, 1, 5)},
        {"12/31/08", "", Date::Today()},   // a two-digit year
        {"01/01/1900", "", Date::Today()}, // the empty date
        {"", "", Date::Today()},           // nothing set
    };
    frmMain& main = ConnectAt("1/1/2000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        tarnwick::test::StandInQel qel;
        const QJsonObject fields = {{"OFFSCRN|11|2", c.answer}};
        ASSERT_TRUE(qel.Start({{"reports", QJsonArray{QJsonObject{{"name", report},
                                                                  {"userId", "appraiser 7"},
                                                                  {"listForms", "OFFSCRN,"},
                                                                  {"fields", fields}}}}}));
        main.txtQelReportName->setText(report);

        InitBaseDate(*main.txtBaseDate, *main.cboBaseDate);

        QStringList list;
        for (int i = 0; i < main.cboBaseDate->ListCount(); ++i)
            list << main.cboBaseDate->List(i);
        const QString reported = QString::fromLatin1(c.reported);
        const QStringList expected =
            reported.isEmpty() ? QStringList{Today()} : QStringList{Today(), reported};
        EXPECT_EQ(list, expected);
        EXPECT_EQ(Box().Text(), reported.isEmpty() ? Today() : reported);
        EXPECT_EQ(EffectiveDate, c.effective);
    }
}

// ---- Typing, committing, and texts that are no valid date ----

TEST_F(EffectiveDateTest, ATwoDigitYearStaysRedUntilCommittedThenGetsItsCentury) {
    const std::pair<const char*, std::function<void()>> commits[] = {
        {"leaving the box", [this] { LeaveBox(); }},
        {"Enter", [this] { PressEnter(); }},
    };
    for (const auto& [how, commit] : commits) {
        SCOPED_TRACE(how);
        ConnectAt("12/31/2009");

        TypeIntoBox("1/5/09");
        EXPECT_EQ(Box().BackColor(), LightRed);
        EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 31)) << "nothing changes while typing";
        EXPECT_FALSE(PassRan());
        EXPECT_EQ(Mark(Chosen), "2");

        commit();
        EXPECT_EQ(Box().Text(), "1/5/2009");
        EXPECT_EQ(Box().BackColor(), White);
        EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 1, 5));
        EXPECT_EQ(Caption(), "Comps and Listings:  1/2");
        EXPECT_EQ(Mark(Chosen), "0")
            << "a committed date still takes the mark of an invalid record";
        EXPECT_EQ(Mark(Older), "1");
    }
}

TEST_F(EffectiveDateTest, ATextThatIsNoValidDateOnlyTurnsTheBoxLightRed) {
    struct Case {
        const char* typed;
        const char* afterLeaving;
    };
    const Case cases[] = {
        {"01/01/1900", "1/1/1900"}, // the empty date, rewritten but never valid
        {"13/45/2009", "13/45/2009"},
        {"soon", "soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ConnectAt("12/31/2009");

        TypeIntoBox(c.typed);
        PressEnter();
        LeaveBox();
        EXPECT_EQ(Box().Text(), c.afterLeaving);
        EXPECT_EQ(Box().BackColor(), LightRed);
        EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 31));
        EXPECT_FALSE(PassRan());
        EXPECT_EQ(Mark(Chosen), "2");
        EXPECT_TRUE(DialogScript::Shown().isEmpty()) << "no message";
    }
    main_->txtBaseDate->setText("01/01/1900");
    EXPECT_EQ(Box().BackColor(), LightRed) << "not from the program either";
    EXPECT_FALSE(PassRan());
}

// A date typed on the way to the one the user means (here the day "15" is
// overtyped with "25", passing 12/2/2009, at which the chosen listing is not
// yet listed) runs no pass: the user's "2" survives.
TEST_F(EffectiveDateTest, ADateTypedOnTheWayLeavesTheUsersMarkAlone) {
    ConnectAt("12/15/2009");
    Box().setFocus();
    Box().setSelection(3, 2);
    QTest::keyClicks(&Box(), "25");
    EXPECT_EQ(Box().Text(), "12/25/2009");
    EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 15)) << "not applied before Enter";
    EXPECT_FALSE(PassRan());

    PressEnter();
    EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 25));
    EXPECT_EQ(Caption(), "Comps and Listings:  2/2");
    EXPECT_EQ(Mark(Chosen), "2") << "valid at the committed date, the user's mark is kept";

    // The committed text is already in full: leaving the box applies nothing more.
    ForgetPass();
    LeaveBox();
    EXPECT_FALSE(PassRan());
}

TEST_F(EffectiveDateTest, TheSameTextRunsNothingAndTheProgramsTextAppliesAtOnce) {
    frmMain& main = ConnectAt("1/5/2009");

    emit main.Command2->Click();
    EXPECT_EQ(Box().Text(), "12/31/2008");
    EXPECT_EQ(Box().BackColor(), White);
    EXPECT_EQ(EffectiveDate, Date::FromYMD(2008, 12, 31));
    EXPECT_TRUE(PassRan());

    ForgetPass();
    EffectiveDate = Date();
    main.txtBaseDate->setText("12/31/2008");
    emit main.Command2->Click();
    EXPECT_FALSE(PassRan()) << "no change, no pass";
    EXPECT_EQ(EffectiveDate, Date());
}

TEST_F(EffectiveDateTest, WithoutAConnectedLedgerlyTheDateIsSetButNoPassRuns) {
    frmMain& main = ConnectAt("1/5/2009");
    main.adoLedgerly->ConnectionString.clear();

    main.txtBaseDate->setText("12/31/2009");
    EXPECT_EQ(Box().BackColor(), White);
    EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 31));
    EXPECT_FALSE(PassRan());

    TypeIntoBox("12/20/2009");
    PressEnter();
    EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 20));
    EXPECT_FALSE(PassRan());
}

// ---- The calendar and the hidden list ----

TEST_F(EffectiveDateTest, ACalendarPickAppliesAtOnce) {
    frmMain& main = ConnectAt("12/15/2009");
    QString title;
    DialogScript::DriveForm("frmPickDate", [&](QWidget& window) {
        auto& picker = static_cast<frmPickDate&>(window);
        title = picker.Caption();
        picker.calCalendar->setValue(Date::FromYMD(2009, 12, 1));
        picker.cmdOK->click();
    });
    QTest::mouseClick(main.imaBaseDateCal, Qt::LeftButton);
    QCoreApplication::processEvents();

    EXPECT_EQ(title, "Effective Appraisal Date:");
    EXPECT_EQ(Box().Text(), "12/1/2009");
    EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 1));
    EXPECT_EQ(Mark(Chosen), "0") << "the pass ran at the picked date";
    EXPECT_TRUE(Box().hasFocus());
}

TEST_F(EffectiveDateTest, ADateTypedBeforeTheCalendarIsCancelledIsTheOneMeant) {
    frmMain& main = ConnectAt("12/15/2009");
    TypeIntoBox("12/20/2009");
    DialogScript::DriveForm("frmPickDate", [](QWidget& window) {
        static_cast<frmPickDate&>(window).cmdCancel->click();
    });
    QTest::mouseClick(main.imaBaseDateCal, Qt::LeftButton);
    QCoreApplication::processEvents();

    EXPECT_EQ(Box().Text(), "12/20/2009");
    EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 20));
    EXPECT_TRUE(PassRan());
}

TEST_F(EffectiveDateTest, TheListsDatePassesToTheBox) {
    frmMain& main = ConnectAt("12/15/2009");

    main.cboBaseDate->setText("not a date");
    EXPECT_EQ(Box().Text(), "12/15/2009");
    EXPECT_FALSE(PassRan());

    main.cboBaseDate->setText("01/05/2009");
    EXPECT_EQ(Box().Text(), "01/05/2009");
    EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 1, 5));
    EXPECT_EQ(Mark(Chosen), "0");
}

// ---- The other windows' and menus' ways in ----

TEST_F(EffectiveDateTest, AfterTheRecordEditorTheBoxShowsTheEffectiveDate) {
    frmMain& main = ConnectAt("12/15/2009");
    TypeKey(Chosen);
    // A date typed into the editor's own box and committed there.
    DialogScript::DriveForm("frmEdit", [](QWidget& window) {
        auto& editor = static_cast<frmEdit&>(window);
        editor.txtBaseDate->setFocus();
        editor.txtBaseDate->selectAll();
        QTest::keyClicks(editor.txtBaseDate, "12/1/2009");
        QTest::keyClick(editor.txtBaseDate, Qt::Key_Return);
        EXPECT_EQ(EffectiveDate, Date::FromYMD(2009, 12, 1));
        EXPECT_TRUE(editor.IsLoaded()) << "Enter in the date box stays in the editor";
        QTest::mouseClick(editor.cmdCancel, Qt::LeftButton);
    });
    ClickButton(main.cmdEdit);

    EXPECT_EQ(Box().Text(), "12/1/2009");
    EXPECT_EQ(Box().BackColor(), White);
    EXPECT_EQ(Mark(Chosen), "0") << "the pass ran at that date";
}

TEST_F(EffectiveDateTest, CheckingForTheAppraisalProgramStartsTheDateAgain) {
    frmMain& main = ConnectAt("12/15/2009");
    main.mnuRefreshItem[1]->trigger();
    QCoreApplication::processEvents();

    EXPECT_EQ(Box().Text(), Today());
    EXPECT_EQ(EffectiveDate, Date::Today());
    EXPECT_EQ(main.cboBaseDate->ListCount(), 1);
}

} // namespace
