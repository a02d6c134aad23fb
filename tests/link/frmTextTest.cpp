// "Transfer Audit Report" as it loads against the stand-in appraisal program
// running as a separate process: what each addendum is said to hold, which
// can be chosen, a report that cannot be found, and the keys and buttons
// that move through the window and close it.

#include "link/frmText.h"
#include "common/modSettings.h"
#include "link/AuditTrailRecords.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/TextBox.h"
#include "support/StandInQel.h"
#include "support/TestDrive.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

const QString Smith = QStringLiteral("C:\\REPORTS\\SMITH.RPT");

QJsonObject Report(const QString& forms, const QJsonObject& fields) {
    return {{"activeReports", Smith + ","},
            {"reports",
             QJsonArray{QJsonObject{{"name", Smith}, {"listForms", forms}, {"fields", fields}}}}};
}

class frmTextTest : public tarnwick::test::DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        QDir(drive_.path()).mkpath(QStringLiteral("Appraise"));
        IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
    }
    frmText& Load() { return vb::Forms::Get<frmText>(); }
    static QStringList Captions(const frmText& window) {
        QStringList captions;
        for (vb::OptionButton* option : window.optText)
            captions << option->Caption();
        return captions;
    }
    // The options that can be chosen, as their letters ("-" for one that cannot).
    static QString Enabled(const frmText& window) {
        QString letters;
        for (int i = 0; i < 5; ++i)
            letters += window.optText[i]->isEnabled() ? QChar(u"ABCDE"[i]) : QChar(u'-');
        return letters;
    }
    // Shows the window and makes it the active one, so that keys reach it.
    static void ShowActive(frmText& window) {
        window.Show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static QString Focused(frmText& window) {
        return window.focusWidget() ? window.focusWidget()->objectName() : QString();
    }
    static void Key(frmText& window, Qt::Key key) {
        QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, key);
        QApplication::processEvents();
    }

    tarnwick::test::StandInQel qel_;
};

} // namespace

TEST_F(frmTextTest, EachAddendumSaysWhatItHoldsAndOnlyThoseFreeForTheTrailCanBeChosen) {
    // No TEXT in the report (TEXTB's code holds it without its comma); TextD
    // is the last code, without a comma after it.
    ASSERT_TRUE(qel_.Start(
        Report("URAR,TEXTB,TextC,TextD", {{"TextB|5|1", "market CONDITIONS Audit trail"},
                                          {"TextB|10|1", "Listings:"},
                                          {"TextC|5|1", "Comments"},
                                          {"TextC|10|1", "  The appraiser's own words  "},
                                          {"TextD|10|1", "   "},
                                          {"TextE|5|1", "Market Conditions Audit Trail "}})));
    frmText& window = Load();
    EXPECT_EQ(window.Caption(), "Transfer Audit Report");
    EXPECT_EQ(window.fraText->Caption(), "Select Addendum to transfer Audit to");
    EXPECT_EQ(window.cmdTransfer->Caption(), "Transfer");
    EXPECT_EQ(window.cmdExit->Caption(), "Exit");
    EXPECT_EQ(window.txtReportname->Text(), Smith);
    EXPECT_EQ(window.txtQelFormList->Text(), "URAR,TEXTB,TEXTC,TEXTD");
    for (vb::TextBox* holder : {window.txtReportname, window.TxtDde, window.txtQelFormList})
        EXPECT_TRUE(holder->isHidden());
    const char* tags[] = {"Text", "TextB", "TextC", "TextD", "TextE"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window.optText[i]->Tag, tags[i]);

    EXPECT_EQ(Captions(window), (QStringList{
                                    "Text Addendum A   Empty/Available",
                                    "Text Addendum B   Contains Audit Report",
                                    "Text Addendum C   Contains Other Information",
                                    "Text Addendum D   Empty/Available",
                                    // A title with a blank after it is another title.
                                    "Text Addendum E   Empty/Available",
                                }));
    EXPECT_EQ(Enabled(window), "-B-D-");
    EXPECT_EQ(Focused(window), "optText1") << "the first that can be chosen, not selected";
    EXPECT_FALSE(window.optText[1]->Value());
    EXPECT_EQ(window.Top(), 0);
    EXPECT_EQ(window.Left(), 0);
}

TEST_F(frmTextTest, WithoutAReportNoAddendumCanBeChosen) {
    struct Case {
        const char* what;
        bool running;
        QJsonObject state;
        QStringList captions;
    };
    const QStringList plain = {"Text Addendum A  ", "Text Addendum B  ", "Text Addendum C  ",
                               "Text Addendum D  ", "Text Addendum E  "};
    const Case cases[] = {
        {"the program not running", false, {}, plain},
        // The program names no report: nothing answers for the addenda, and
        // no form list holds them.
        {"no report open",
         true,
         {{"activeReports", "none"}},
         {"Text Addendum A   Empty/Available", "Text Addendum B   Empty/Available",
          "Text Addendum C   Empty/Available", "Text Addendum D   Empty/Available",
          "Text Addendum E   Empty/Available"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tarnwick::test::StandInQel qel;
        if (c.running) {
            ASSERT_TRUE(qel.Start(c.state));
        }
        frmText& window = Load();
        EXPECT_EQ(Enabled(window), "-----");
        EXPECT_EQ(Focused(window), "cmdTransfer");
        EXPECT_EQ(Captions(window), c.captions);
        EXPECT_TRUE(window.cmdTransfer->isEnabled());
        EXPECT_TRUE(window.cmdExit->isEnabled());
        window.Unload();
    }
}

TEST_F(frmTextTest, TabAndTheArrowKeysMoveThroughOptionsAndButtons) {
    ASSERT_TRUE(qel_.Start(Report("Text,TextB,TextD,TextE,", {{"TextB|10|1", "Own words"}})));
    frmText& window = Load();
    ASSERT_EQ(Enabled(window), "A--DE");
    ShowActive(window);
    // Tab and Shift+Tab stop at each option that can be chosen and at each
    // button, and select nothing.
    window.optText[0]->setFocus(Qt::TabFocusReason);
    QStringList walk;
    for (int step = 0; step < 5; ++step) {
        Key(window, Qt::Key_Tab);
        walk << Focused(window);
    }
    EXPECT_EQ(walk, (QStringList{"optText3", "optText4", "cmdTransfer", "cmdExit", "optText0"}));
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(window), "cmdExit");
    for (vb::OptionButton* option : window.optText)
        EXPECT_FALSE(option->Value());

    // The arrows: the next or previous option or button that can be reached,
    // round the end; an option reached is selected.
    window.optText[0]->setFocus(Qt::TabFocusReason);
    QStringList arrows;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                        Qt::Key_Down, Qt::Key_Up, Qt::Key_Left}) {
        Key(window, key);
        arrows << Focused(window);
    }
    EXPECT_EQ(arrows, (QStringList{"optText3", "optText4", "cmdTransfer", "cmdExit", "optText0",
                                   "optText3", "optText0", "cmdExit"}));
    EXPECT_TRUE(window.optText[0]->Value());
    EXPECT_FALSE(window.optText[3]->Value());

    Key(window, Qt::Key_Up);
    Key(window, Qt::Key_Up);
    EXPECT_EQ(Focused(window), "optText4");
    EXPECT_TRUE(window.optText[4]->Value());
    EXPECT_FALSE(window.optText[0]->Value());
}

TEST_F(frmTextTest, EscapeAndExitCloseTheWindowAndItsPlaceIsRecorded) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Exit");
        QFile::remove(Host("Appraise/KVT.INI"));
        frmText& window = Load();
        ShowActive(window);
        window.optText[2]->setFocus(Qt::TabFocusReason);
        if (escape)
            Key(window, Qt::Key_Escape);
        else
            QTest::mouseClick(window.cmdExit, Qt::LeftButton);
        EXPECT_EQ(vb::Forms::ByName("frmText"), nullptr);
        const QByteArray ini = ReadFile(QStringLiteral("Appraise/KVT.INI"));
        EXPECT_TRUE(ini.contains("FRMTEXTTOP=0\r\n")) << ini.toStdString();
        EXPECT_TRUE(ini.contains("FRMTEXTLEFT=0\r\n")) << ini.toStdString();
        EXPECT_TRUE(ini.contains("FRMTEXTWIDTH=")) << ini.toStdString();
    }
}

TEST_F(frmTextTest, WithoutRecordsTransferSendsNothingAndTheWindowStays) {
    // A data control on no Ledgerly: its record set holds no record.
    class NoRecords : public AuditTrailRecords {
    public:
        vb::DataControl* Records() override { return &control_; }
        bool IsComparableSale() override { return false; }
        void Walk(const std::function<void()>& walks) override {
            ++walks_;
            walks();
        }
        int walks_ = 0;

    private:
        vb::DataControl control_{nullptr, QStringLiteral("adoLedgerly")};
    } noRecords;
    ASSERT_TRUE(qel_.Start(Report("Text,", {})));
    frmText& window = Load();
    for (AuditTrailRecords* records :
         {static_cast<AuditTrailRecords*>(nullptr), static_cast<AuditTrailRecords*>(&noRecords)}) {
        window.Records = records;
        window.cmdTransfer->click();
        QApplication::processEvents();
        EXPECT_TRUE(window.IsLoaded());
    }
    EXPECT_EQ(noRecords.walks_, 0);
    EXPECT_TRUE(qel_.Dump().value("pokes").toArray().isEmpty());
}
