// The merge by its policies, through the File menu's handler: two sources
// merged into a destination that holds some of their keys. Keys match as the
// destination's key compares them (another letter case is the same key, an
// apostrophe or a star is itself), a key of both sources meets the policy
// when the second source comes, and a new record takes the template's
// defaults where the source holds Null.

#include "MergeWindow.h"

#include "import/frmMergeDBs.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/TextBox.h"

using tarnwick::test::Destination;
using tarnwick::test::MergeWindow;
using tarnwick::test::Source1;
using tarnwick::test::Source2;
using vb::DialogScript;

namespace {

const QString Columns = QStringLiteral(
    "CENTRALKEY, ADDRESS, CITY, SELLINGPR, SALEDATE, ORIGLISTPRICE, ORIGLISTDATE, SELECTED");
const QString Insert = QStringLiteral(
    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, SELLINGPR, SALEDATE, ORIGLISTPRICE, "
    "ORIGLISTDATE, SELECTED) VALUES ");

// The destination's records before the merge, as stored.
const QStringList Before = {
    "1 ELM ST|1 Elm St|Springfield|200000.0|2024-01-05|210000.0|1900-01-01|1",
    "2 OAK AVE|2 Oak Ave|Dayton|0.0|<Null>|150000.0|1900-01-01|3",
    "5 ASH ST|5 Ash St|Troy|0.0|<Null>|80000.0|1900-01-01|1",
    "O'NEIL RD|O'Neil Rd|Salem|0.0|<Null>|99000.0|1900-01-01|2",
};

// The records no policy touches: the keys neither file had, with the
// template's defaults where the source holds Null ("5 ASH*" is not "5 ASH ST").
const QString NewAsh = "5 ASH*|5 Ash|Troy|0.0|<Null>|70000.0|1900-01-01|3";
const QString NewBirch = "6 BIRCH LN|6 Birch Ln|Akron|300000.0|2024-02-10|310000.0|2024-01-02|3";

// Source 1's records over the destination's, every non-Null field taken.
const QString ElmOverwritten =
    "1 ELM ST|1 Elm Street|Springfield|250000.0|2024-01-05|260000.0|2023-12-01|3";
const QString OakOverwritten = "2 oak ave|2 Oak Avenue|Dayton|0.0|<Null>|155000.0|1900-01-01|1";
const QString NeilOverwritten = "O'NEIL RD|O'Neil Road|Salem|0.0|<Null>|101000.0|1900-01-01|1";
const QString BothFromSource1 = "BOTH ST|Both St|First|0.0|<Null>|1000.0|1900-01-01|1";
const QString BothFromSource2 = "BOTH ST|Both Street|Second|0.0|<Null>|2000.0|1900-01-01|1";

class MergePoliciesTest : public MergeWindow {
protected:
    void SetUp() override {
        MergeWindow::SetUp();
        MakeFiles();
    }

    void MakeFiles() {
        MakeLedgerly(Destination,
                     Insert +
                         "('1 ELM ST', '1 Elm St', 'Springfield', 200000, '2024-01-05', "
                         "210000, '1900-01-01', '1'),"
                         "('2 OAK AVE', '2 Oak Ave', 'Dayton', 0, NULL, 150000, "
                         "'1900-01-01', '3'),"
                         "('O''NEIL RD', 'O''Neil Rd', 'Salem', 0, NULL, 99000, "
                         "'1900-01-01', '2'),"
                         "('5 ASH ST', '5 Ash St', 'Troy', 0, NULL, 80000, '1900-01-01', '1')");
        // Nulls in CITY, SALEDATE, ORIGLISTDATE and SELECTED: those fields are not copied.
        MakeLedgerly(Source1,
                     Insert + "('1 ELM ST', '1 Elm Street', NULL, 250000, NULL, 260000, "
                              "'2023-12-01', '3'),"
                              "('2 oak ave', '2 Oak Avenue', 'Dayton', 0, NULL, 155000, "
                              "'1900-01-01', '1'),"
                              "('O''NEIL RD', 'O''Neil Road', NULL, 0, NULL, 101000, "
                              "'1900-01-01', '1'),"
                              "('5 ASH*', '5 Ash', 'Troy', 0, NULL, 70000, NULL, NULL),"
                              "('BOTH ST', 'Both St', 'First', 0, NULL, 1000, '1900-01-01', '1')");
        MakeLedgerly(Source2, Insert + "('BOTH ST', 'Both Street', 'Second', 0, NULL, 2000, "
                                       "'1900-01-01', '1'),"
                                       "('6 BIRCH LN', '6 Birch Ln', 'Akron', 300000, "
                                       "'2024-02-10', 310000, '2024-01-02', '3')");
        ASSERT_EQ(Stored(), Before);
    }

    QStringList Stored() const {
        return Rows(Destination, "SELECT " + Columns + " FROM COMPS ORDER BY CENTRALKEY");
    }
    // Every field of the records the destination held before, as stored.
    QStringList StoredBeforeInFull() const {
        return Rows(Destination, "SELECT * FROM COMPS WHERE CENTRALKEY IN ('1 ELM ST', "
                                 "'2 OAK AVE', 'O''NEIL RD', '5 ASH ST') ORDER BY CENTRALKEY");
    }
};

} // namespace

TEST_F(MergePoliciesTest, EachPolicyGivesTheDestinationRecordsOfThePart) {
    const QString question =
        " already exists in the destination database. Overwrite destination with source "
        "information?\r\nIf you choose No, the source record will not be copied to the "
        "destination.";
    struct Answer {
        const char* storedKey;
        int answer;
    };
    const struct Case {
        const char* name;
        int policy; // the option: 0 "Overwrite all", 1 "Skip all", 2 "Ask first"
        bool selectedOnly;
        QList<Answer> answers;
        QStringList expected;
    } cases[] = {
        {"Skip all",
         1,
         false,
         {},
         {Before[0], Before[1], Before[2], NewAsh, NewBirch, BothFromSource1, Before[3]}},
        {"Overwrite all",
         0,
         false,
         {},
         {ElmOverwritten, OakOverwritten, Before[2], NewAsh, NewBirch, BothFromSource2,
          NeilOverwritten}},
        {"Ask first",
         2,
         false,
         // The key as the destination stores it; the first source's "BOTH ST" is stored when
         // the second source's comes.
         {{"1 ELM ST", vb::vbYes},
          {"2 OAK AVE", vb::vbNo},
          {"O'NEIL RD", vb::vbYes},
          {"BOTH ST", vb::vbNo}},
         {ElmOverwritten, Before[1], Before[2], NewAsh, NewBirch, BothFromSource1,
          NeilOverwritten}},
        {"\"Selected\" in both sources merges every record all the same",
         1,
         true,
         {},
         {Before[0], Before[1], Before[2], NewAsh, NewBirch, BothFromSource1, Before[3]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFiles();
        const QStringList fullBefore = StoredBeforeInFull();
        DialogScript::Reset();
        Merge([&](frmMergeDBs& window) {
            Choose(window, 0, Source1);
            Choose(window, 1, Source2);
            Choose(window, 2, Destination);
            EXPECT_TRUE(window.optOverwrite[1]->Value()) << "\"Skip all\" at the start";
            window.optOverwrite[c.policy]->click();
            if (c.selectedOnly) {
                window.optSource1[0]->click();
                window.optSource2[0]->click();
            }
            for (const Answer& answer : c.answers)
                DialogScript::Answer(answer.answer, QString::fromUtf8(answer.storedKey) + question);
            ASSERT_TRUE(window.cmdCopy->isEnabled());
            window.cmdCopy->click();
            // The grids are read again: the destination's shows what it holds.
            EXPECT_EQ(window.adoLedgerly[2]->recordset().RecordCount(), c.expected.size());
            window.cmdOK->click();
        });
        EXPECT_EQ(Stored(), c.expected);

        const QList<vb::ShownDialog> shown = DialogScript::Shown();
        // The window, its three file dialogs, then the questions.
        ASSERT_EQ(shown.size(), c.answers.size() + 4);
        for (int i = 0; i < c.answers.size(); ++i) {
            const vb::ShownDialog& box = shown[4 + i];
            EXPECT_EQ(box.text, QString::fromUtf8(c.answers[i].storedKey) + question);
            EXPECT_EQ(box.title, "Overwrite?");
            EXPECT_EQ(box.style, vb::vbYesNo | vb::vbCritical);
        }
        if (c.policy == 1) {
            EXPECT_EQ(StoredBeforeInFull(), fullBefore) << "the records there are left whole";
        }
    }
}

TEST_F(MergePoliciesTest, MergeIsEnabledByTheNamesOfTheDestinationAndASource) {
    Merge([&](frmMergeDBs& window) {
        EXPECT_FALSE(window.cmdCopy->isEnabled()) << "disabled at the start";
        Choose(window, 2, Destination);
        EXPECT_FALSE(window.cmdCopy->isEnabled()) << "a destination alone";
        Choose(window, 1, Source2);
        EXPECT_TRUE(window.cmdCopy->isEnabled()) << "Source 2 and the destination";

        // Only the names count, not whether they name files.
        window.txtFilename[2]->setText("");
        EXPECT_FALSE(window.cmdCopy->isEnabled()) << "an emptied box does not enable";
        Choose(window, 2, "C:\\KVT\\DATA\\NEW.MDB");
        window.txtFilename[1]->setText("C:\\NOWHERE\\NONE.MDB");
        Choose(window, 0, Source1);
        EXPECT_TRUE(window.cmdCopy->isEnabled());
        window.txtFilename[0]->setText("");
        Choose(window, 2, Destination);
        EXPECT_TRUE(window.cmdCopy->isEnabled()) << "a source box naming no file counts";
    });
}
