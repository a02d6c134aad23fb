// Text boxes bound to a data control's fields, over a real SQLite file: the
// fill on every move, what typing marks and saves, blanks and bad texts in
// date and number fields, direct field writes, CancelUpdate, and bindings
// that outlive their box or data control.

#include "platform/Binding.h"
#include "platform/DataControl.h"
#include "platform/Recordset.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/SqlFile.h"
#include "support/TestDrive.h"

#include <memory>
#include <QTest>

using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;
using vb::Variant;

namespace {

// The error number the tests expect when a typed text cannot be turned into its field's type or is
// too long for it.
constexpr long BadValue = -2147217887;

// Four text boxes share one data control, so they all follow one current row. Each test starts on
// the first row with the boxes already filled.
class BindingTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        QDir().mkpath(Host("DATA"));
        // The rows differ in the ways a box must tell apart: the second has a price of 0 and a
        // Null date, the third a Null price and a Null city. The first two share the city Austin,
        // so moving between them leaves that box's text as it was.
        tarnwick::test::RunSql(
            Host("DATA/T.MDB"),
            "CREATE TABLE COMPS (CENTRALKEY TEXT(37) NOT NULL UNIQUE, ADDRESS TEXT(35), "
            "CITY TEXT(20), SELLINGPR DOUBLE, SALEDATE DATE);"
            "INSERT INTO COMPS VALUES ('1 A ST', '1 A St', 'Austin', 250000, '1900-01-01');"
            "INSERT INTO COMPS VALUES ('2 B ST', '2 B St', 'Austin', 0, NULL);"
            "INSERT INTO COMPS VALUES ('3 C ST', '3 C St', NULL, NULL, '2024-01-05');");
        data_.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\DATA\\T.MDB;";
        data_.RecordSource = "SELECT * FROM COMPS ORDER BY CENTRALKEY";
        for (auto [box, field] : {std::pair{street_, "ADDRESS"},
                                  {city_, "CITY"},
                                  {price_, "SELLINGPR"},
                                  {date_, "SALEDATE"}}) {
            vb::Bind(box, &data_, field);
            // Connected before Refresh opens the record set, so the first fill is counted too and
            // every box starts a test with one change.
            QObject::connect(box, &vb::TextBox::Change, [this, box] { ++changes_[box]; });
        }
        window_.show();
        data_.Refresh();
    }

    // A reference to the data control's own record set: moves and edits made through it are the
    // ones the bound boxes follow.
    vb::Recordset& Set() { return data_.recordset(); }

    QStringList Shown() const {
        return {street_->Text(), city_->Text(), price_->Text(), date_->Text()};
    }

    // Replaces the box's text the way the user does, key by key.
    static void Type(vb::TextBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        // An empty text gives keyClicks no key to send, which would leave the selected old text
        // standing, so Delete clears the box instead.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }

    // The stored row, read back through a record set of its own.
    Variant Stored(const char* key, const char* field) {
        // Opened afresh for each read, so the answer comes from the table and not from an edit
        // still pending in Set(). The key goes between the quotes as it is, so it must hold no
        // apostrophe.
        vb::Recordset check;
        check.Open(vb::Database::Open("C:\\DATA\\T.MDB"),
                   QStringLiteral("SELECT * FROM COMPS WHERE CENTRALKEY='%1'").arg(key));
        return check.Fields(field).Value();
    }

    // Members are destroyed in reverse order: data_ goes before window_, and window_ then deletes
    // the boxes as their parent. The boxes thus outlive their data control at the end of a test.
    QWidget window_;
    vb::DataControl data_{&window_, "adoLedgerly"};
    vb::TextBox* street_ = new vb::TextBox(&window_, "txtStreet");
    vb::TextBox* city_ = new vb::TextBox(&window_, "txtCity");
    vb::TextBox* price_ = new vb::TextBox(&window_, "txtSellingPr");
    vb::TextBox* date_ = new vb::TextBox(&window_, "txtSaleDate");
    QHash<vb::TextBox*, int> changes_;
};

} // namespace

TEST_F(BindingTest, EveryMoveFillsTheBoxesBeforeTheProgramHearsOfIt) {
    const QStringList rowA{"1 A St", "Austin", "250000", "1/1/1900"};
    const QStringList rowB{"2 B St", "Austin", "0", ""};
    const QStringList rowC{"3 C St", "", "", "1/5/2024"};
    const QStringList none{"", "", "", ""};
    EXPECT_EQ(Shown(), rowA);
    for (vb::TextBox* box : {street_, city_, price_, date_})
        EXPECT_EQ(changes_[box], 1) << box->Name().toStdString();

    QList<QStringList> seenByProgram;
    // Notes what the boxes show at the moment the program is told of a move. A fill that came
    // after the signal would record the previous row here.
    QObject::connect(&data_, &vb::DataControl::MoveComplete, [&] { seenByProgram << Shown(); });
    Set().MoveNext();
    EXPECT_EQ(changes_[city_], 1) << "the same city again is no change";
    EXPECT_EQ(changes_[street_], 2);
    Set().MoveNext();
    // The third move goes past the last row, where there is no current row and all four boxes must
    // be blank.
    Set().MoveNext();
    EXPECT_EQ(seenByProgram, (QList<QStringList>{rowB, rowC, none}));
    EXPECT_EQ(Set().EditMode(), vb::adEditNone) << "a fill is no edit";

    Type(city_, "Nowhere");
    EXPECT_EQ(Set().EditMode(), vb::adEditNone) << "typing without a current row edits nothing";

    Set().MoveFirst();
    Set().Find("CENTRALKEY='2 B ST'");
    EXPECT_EQ(Shown(), rowB);
    // The position stays on the deleted row until the next move, so the boxes go blank first and
    // MoveNext then reaches the third row.
    Set().Delete();
    EXPECT_EQ(Shown(), none) << "a deleted row shows nothing";
    Set().MoveNext();
    EXPECT_EQ(Shown(), rowC);

    data_.Refresh();
    EXPECT_EQ(Shown(), rowA);
}

TEST_F(BindingTest, TypingMarksTheRowEditedAndLeavingTheRowSavesWhatWasTyped) {
    // Text set by code changes what the box shows but marks nothing, so the MoveNext below has no
    // edit to save and Austin stays in the table.
    city_->setText("Set by program");
    EXPECT_EQ(Set().EditMode(), vb::adEditNone);
    EXPECT_FALSE(vb::BindingOf(city_)->DataChanged());
    Set().MoveNext();
    EXPECT_EQ(Stored("1 A ST", "CITY").Text(), "Austin") << "the program's text alone is not saved";

    Set().MoveFirst();
    Type(city_, "Dallas");
    EXPECT_EQ(Set().EditMode(), vb::adEditInProgress);
    EXPECT_TRUE(vb::BindingOf(city_)->DataChanged());
    // No Update is called here: leaving an edited row is itself what saves it.
    Set().MoveNext();
    EXPECT_EQ(Set().EditMode(), vb::adEditNone);
    EXPECT_EQ(Stored("1 A ST", "CITY").Text(), "Dallas");
    EXPECT_EQ(Stored("1 A ST", "SELLINGPR").Number(), 250000)
        << "boxes not typed into are not written";
    EXPECT_EQ(Stored("1 A ST", "SALEDATE").Text(), "1/1/1900");

    // Text the program puts into a box counts once the program says so.
    price_->setText("300000");
    // Does for the program's text what a key press does for the user's: the box is marked and the
    // row goes into edit. The MoveNext above left the second row current, so 300000 replaces its
    // 0.
    vb::BindingOf(price_)->setDataChanged(true);
    EXPECT_EQ(Set().EditMode(), vb::adEditInProgress);
    Set().Update();
    EXPECT_EQ(Stored("2 B ST", "SELLINGPR").Number(), 300000);
}

TEST_F(BindingTest, TypedTextsAreStoredAsTheirFieldsTakeThem) {
    struct Case {
        vb::TextBox* box;
        const char* field;
        const char* typed;
        const char* stored; // nullptr: Null
    };
    // Blank becomes Null in the date and number fields but stays an empty text in CITY. A
    // two-digit year is completed, 12/31/08 to 12/31/2008, and the thousands comma is dropped,
    // 1,500 to 1500. The cases share the first row, each writing over what an earlier one left in
    // its field.
    for (const Case& c :
         {Case{date_, "SALEDATE", "", nullptr}, Case{price_, "SELLINGPR", "", nullptr},
          Case{date_, "SALEDATE", "12/31/08", "12/31/2008"},
          Case{price_, "SELLINGPR", "1,500", "1500"}, Case{city_, "CITY", "", ""}}) {
        Set().MoveFirst();
        Type(c.box, c.typed);
        Set().Update();
        const Variant stored = Stored("1 A ST", c.field);
        if (c.stored == nullptr) {
            EXPECT_TRUE(stored.IsNull()) << c.field << " '" << c.typed << "'";
        } else {
            // Checked apart from the text, since the city case expects an empty text that is not
            // Null. ASSERT ends the test before a Null is compared as text.
            ASSERT_FALSE(stored.IsNull()) << c.field << " '" << c.typed << "'";
            EXPECT_EQ(stored.Text(), c.stored) << c.field << " '" << c.typed << "'";
        }
    }
}

TEST_F(BindingTest, ATextTheFieldCannotTakeFailsTheSaveAndStaysToBeCorrected) {
    struct Case {
        vb::TextBox* box;
        const char* field;
        QString bad;
        const char* good;
    };
    // Each bad text breaks a different rule: month 13 and day 45 make no date, abc is no number,
    // and 21 characters are one more than CITY's 20.
    for (const Case& c : {Case{date_, "SALEDATE", "13/45/2001", "1/2/2003"},
                          Case{price_, "SELLINGPR", "abc", "125000"},
                          Case{city_, "CITY", QString(21, 'X'), "Waco"}}) {
        Set().MoveFirst();
        Type(c.box, c.bad);
        EXPECT_EQ(ErrorOf([&] { Set().Update(); }), BadValue) << c.field;
        // The failed Update has not dropped the edit, so MoveNext tries to save it again, fails
        // with the same number and does not move.
        EXPECT_EQ(ErrorOf([&] { Set().MoveNext(); }), BadValue) << c.field;
        EXPECT_EQ(Set().AbsolutePosition(), 1) << "the record set stays on the row";
        EXPECT_EQ(Set().EditMode(), vb::adEditInProgress);
        EXPECT_EQ(c.box->Text(), c.bad);

        Type(c.box, c.good);
        // The corrected text is saved by the move alone. The earlier failures leave nothing to
        // reset first.
        Set().MoveNext();
        EXPECT_EQ(Stored("1 A ST", c.field).Text(), c.good) << c.field;
    }
}

TEST_F(BindingTest, AValueWrittenIntoAFieldShowsAtOnceAndWinsOverTypedText) {
    Type(city_, "Dallas");
    // Taken after the typing, so that only the change caused by the field write is counted below.
    const int changesBefore = changes_[city_];
    Set().Fields("CITY") = Variant("Waco");
    EXPECT_EQ(city_->Text(), "Waco");
    EXPECT_EQ(changes_[city_], changesBefore + 1);
    EXPECT_FALSE(vb::BindingOf(city_)->DataChanged());

    // The box shows the value after the field has converted it: 02/03/2004 comes back as 2/3/2004,
    // without the leading zeros.
    Set().Fields("SALEDATE") = Variant("02/03/2004");
    Set().Fields("SELLINGPR") = Variant(0);
    EXPECT_EQ(date_->Text(), "2/3/2004") << "shown as the field holds it";
    EXPECT_EQ(price_->Text(), "0");
    Set().Update();
    EXPECT_EQ(Stored("1 A ST", "CITY").Text(), "Waco");
    EXPECT_EQ(Stored("1 A ST", "SALEDATE").Text(), "2/3/2004");

    // Typing after the write is newer again.
    Type(city_, "Tyler");
    Set().MoveNext();
    EXPECT_EQ(Stored("1 A ST", "CITY").Text(), "Tyler");
}

TEST_F(BindingTest, CancelUpdateShowsTheRowsValuesAgain) {
    const QStringList rowA = Shown();
    Type(city_, "Dallas");
    Type(price_, "1");
    // Three edits are now pending, two typed and one written straight into a field. CancelUpdate
    // has to drop them all.
    Set().Fields("SALEDATE") = Variant("2/2/2002");
    Set().CancelUpdate();
    EXPECT_EQ(Shown(), rowA);
    EXPECT_EQ(Set().EditMode(), vb::adEditNone);
    EXPECT_FALSE(vb::BindingOf(city_)->DataChanged());
    // Moving on would save any edit that survived the cancel, so the stored values read next prove
    // that none did.
    Set().MoveNext();
    EXPECT_EQ(Stored("1 A ST", "CITY").Text(), "Austin");
    EXPECT_EQ(Stored("1 A ST", "SALEDATE").Text(), "1/1/1900");

    const QStringList rowB = Shown();
    Set().AddNew();
    EXPECT_EQ(Shown(), (QStringList{"", "", "", ""}));
    Type(street_, "9 NEW RD");
    // Cancelling a new row discards it whole: the typed street is gone and the count is still 3.
    Set().CancelUpdate();
    EXPECT_EQ(Shown(), rowB) << "back on the row AddNew came from";
    EXPECT_EQ(Set().RecordCount(), 3);
}

TEST_F(BindingTest, ABindingLeavesWithItsBoxAndOutlivesItsDataControl) {
    // Only the binding is deleted here, and the box lives on. Next the city box itself is deleted,
    // and the move after it must reach neither of them.
    delete vb::BindingOf(date_);
    delete city_;
    Set().MoveNext();
    EXPECT_EQ(street_->Text(), "2 B St");
    EXPECT_EQ(date_->Text(), "1/1/1900") << "an unbound box keeps its text";

    // The current row is the second, whose date is Null, so the kept 1/1/1900 gives way to a blank
    // without any move.
    vb::Bind(date_, &data_, "SALEDATE");
    EXPECT_EQ(date_->Text(), "") << "binding fills at once";

    auto other = std::make_unique<vb::DataControl>(nullptr, "adoOther");
    other->ConnectionString = data_.ConnectionString;
    other->RecordSource = data_.RecordSource;
    other->Refresh();
    vb::TextBox box(nullptr, "txtOther");
    vb::Bind(&box, other.get(), "ADDRESS");
    EXPECT_EQ(box.Text(), "1 A St");
    // The data control goes while the box is still bound to it. The typing that follows must work
    // without reaching for it.
    other.reset();
    Type(&box, "typed after the data control went");
    EXPECT_EQ(box.Text(), "typed after the data control went");
}
