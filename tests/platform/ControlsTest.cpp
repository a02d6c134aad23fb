// The controls' behaviour that the windows rely on: Change only on a real
// change, MaxLength for typing only, Validate before the Click of the button
// that took the focus, colours read back as set, combo and list item rules.

#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"
#include "support/TestDrive.h"

#include <QApplication>
#include <QTest>

using tarnwick::test::DriveTest;

namespace {

// Drives the layer's controls through their own calls and through simulated keys and clicks, then
// compares what reads back and how often a signal was raised. Tests of a single control build it
// without a parent on the stack. Tests that need focus to move between controls, a control nested
// in a frame, or a lookup by name fetch the form declared here through vb::Forms::Get. The form's
// controls are made in the order its members are declared, and one test relies on that order.
class frmControls : public vb::Form {
    Q_OBJECT
public:
    frmControls()
        : vb::Form(QStringLiteral("frmControls")),
          txtFirst(new vb::TextBox(Client(), QStringLiteral("txtFirst"))),
          fraGroup(new vb::Frame(Client(), QStringLiteral("fraGroup"), QStringLiteral("Group"))),
          chkInside(new vb::CheckBox(fraGroup, QStringLiteral("chkInside"), QStringLiteral("In"))),
          cmdOK(new vb::CommandButton(Client(), QStringLiteral("cmdOK"), QStringLiteral("&OK"))) {
        vb::PlaceTwips(txtFirst, 120, 120, 2000, 300);
        vb::PlaceTwips(fraGroup, 120, 600, 2000, 1200);
        vb::PlaceTwips(chkInside, 120, 300, 1500, 300);
        vb::PlaceTwips(cmdOK, 120, 2000, 1200, 400);
    }
    // C++ initialises members in this declared order, whatever the constructor's list says.
    // fraGroup has to stay above chkInside, which takes it as its parent, and the test of
    // Controls() expects exactly this sequence.
    vb::TextBox* txtFirst;
    vb::Frame* fraGroup;
    vb::CheckBox* chkInside;
    vb::CommandButton* cmdOK;
};

class ControlsTest : public DriveTest {};

} // namespace

TEST_F(ControlsTest, ChangeIsRaisedOnlyWhenTheTextReallyChanges) {
    vb::TextBox box(nullptr, QStringLiteral("txtBox"));
    int changes = 0;
    QObject::connect(&box, &vb::TextBox::Change, [&] { ++changes; });
    // Three sets make two changes: empty to the date counts one, the same date again counts
    // nothing, and the date back to empty counts two.
    box.setText("12/31/2008");
    box.setText("12/31/2008");
    box.setText("");
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, MaxLengthLimitsTypingButNeverTheProgramsText) {
    vb::TextBox box(nullptr, QStringLiteral("txtZip"));
    box.setMaxLength(5);
    box.setText("1234567890");
    EXPECT_EQ(box.Text(), "1234567890") << "the program's text is never cut";

    // The ten characters have to go first, because a box already over its limit of 5 takes no
    // typed text. From empty, seven keys leave the first five digits.
    box.setText("");
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, "1234567");
    EXPECT_EQ(box.Text(), "12345");

    box.setText("1234567890");
    // The caret goes to the end without selecting, so Backspace removes just the final "0". Nine
    // characters are still above the limit of 5, which is why the "x" that follows is refused.
    box.end(false);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), "123456789") << "an overlong text can still be shortened";
    QTest::keyClicks(&box, "x");
    EXPECT_EQ(box.Text(), "123456789") << "but not lengthened";
}

TEST_F(ControlsTest, ValidateRunsBeforeTheClickOfTheButtonThatTookTheFocus) {
    frmControls& form = vb::Forms::Get<frmControls>();
    form.Show();
    // Focus changes are delivered within the active window, so the form is made active before the
    // test relies on one control losing the focus to another.
    QApplication::setActiveWindow(&form);
    // Both handlers append to the same list, so its contents show the order of the two events as
    // well as their number.
    QStringList events;
    QObject::connect(form.txtFirst, &vb::TextBox::Validate, [&] { events << "Validate"; });
    QObject::connect(form.cmdOK, &vb::CommandButton::Click, [&] { events << "Click"; });
    // txtFirst must hold the focus before the click. Otherwise the button would take it from
    // elsewhere and the box would have nothing to validate.
    form.txtFirst->SetFocus();
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{"Validate", "Click"}));
}

TEST_F(ControlsTest, ColoursReadBackExactlyAsSet) {
    vb::TextBox box(nullptr, QStringLiteral("txtPrice"));
    // The last value has just the top bit of 32 set. It is compared as a long, because a trip
    // through a QColor could not give it back.
    for (long colour : {0xC0C0FFL, 0xC0FFFFL, 0xFFFFFFL, 0x80000000L}) {
        box.setBackColor(colour);
        EXPECT_EQ(box.BackColor(), colour);
    }
    // Red is the low byte: 0xC0C0FF splits into blue C0, green C0 and red FF, the reverse of
    // QColor's argument order.
    EXPECT_EQ(vb::ToQColor(0xC0C0FF), QColor(0xFF, 0xC0, 0xC0)) << "&HBBGGRR";
}

TEST_F(ControlsTest, AComboBoxKeepsItsTextWhileItemsComeAndGo) {
    vb::ComboBox combo(nullptr, QStringLiteral("cboBaseDate"));
    int changes = 0;
    QObject::connect(&combo, &vb::ComboBox::Change, [&] { ++changes; });
    combo.AddItem("1/1/2024");
    combo.AddItem("12/31/2008");
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(changes, 0);
    combo.setText("12/31/2008");
    combo.setText("12/31/2008");
    EXPECT_EQ(changes, 1) << "setting the text raises Change once";
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.List(1), "12/31/2008");
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.Text(), "");
    // The baseline is taken after Clear, so the test leaves open how many Change signals Clear
    // itself raises and fixes only that AddItems raises none.
    const int afterClear = changes;
    // Items added in one go into the empty list: the first is not chosen for the text.
    combo.AddItems({"1/1/2024", "12/31/2008"});
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(changes, afterClear);
}

TEST_F(ControlsTest, ASortedListIgnoresLetterCase) {
    vb::ListBox list(nullptr, QStringLiteral("lbMappings"));
    list.setSorted(true);
    for (const char* item : {"b", "Zip", "apple", "B", "Address"})
        list.AddItem(item);
    QStringList items;
    for (int i = 0; i < list.ListCount(); ++i)
        items << list.List(i);
    // "b" and "B" compare equal, so they keep the order in which they were added: "b" was the
    // first item, "B" the fourth.
    EXPECT_EQ(items, (QStringList{"Address", "apple", "b", "B", "Zip"}));

    vb::ListBox plain(nullptr, QStringLiteral("lbScratch"));
    plain.AddItem("b");
    plain.AddItem("a");
    // Index 1 puts "c" in front of "a", so the unsorted list reads b, c, a.
    plain.AddItem("c", 1);
    EXPECT_EQ(plain.List(0) + plain.List(1) + plain.List(2), "bca");
}

TEST_F(ControlsTest, ItemsAddedToASortedListAtOnceStandAsAddedOneByOne) {
    // Many texts, and a few texts repeated many times (as map files repeat lines).
    QStringList manyTexts;
    // 7919 and 5000 have no common factor, so the product modulo 5000 gives each number from 0 to
    // 4999 once, in scattered order: 0, 2919, 838 and so on. The largest product, about 39.6
    // million, fits an int.
    for (int i = 0; i < 5000; ++i)
        manyTexts
            << QStringLiteral("Field %1 <-> %2").arg((i * 7919) % 5000).arg(i % 2 ? "Zip" : "zip");
    QStringList fewTexts;
    for (int i = 0; i < 3000; ++i)
        fewTexts << QStringList{"Zip <-> Zip", "City <-> City", "Acres <-> Zip"}[i % 3];
    QStringList fewTextsInCases = fewTexts;
    // Index 1000 held "City <-> City" (1000 % 3 is 1). The new text equals the "Zip <-> Zip"
    // lines, so it must stand after the 334 of them at indexes 0 to 999 and before the later ones.
    fewTextsInCases[1000] = "ZIP <-> ZIP"; // equal but for case: it keeps its place among them
    fewTextsInCases[2000] = "city <-> City";
    const struct {
        const char* name;
        QStringList before; // already in the list
        QStringList added;
    } cases[] = {
        {"in no order", {}, {"b", "Zip", "apple", "B", "Address", "b", "Apple"}},
        {"in order already", {}, {"Address", "apple", "b", "B", "b", "Zip"}},
        {"many texts", {}, manyTexts},
        {"few texts repeated", {}, fewTexts},
        {"few texts repeated, some in other cases", {}, fewTextsInCases},
        {"into a list that holds items", {"b", "M"}, {"c", "A", "B", "m"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vb::ListBox oneByOne(nullptr, QStringLiteral("lbOneByOne"));
        vb::ListBox atOnce(nullptr, QStringLiteral("lbAtOnce"));
        // Both lists get their earlier items one by one, so the way the new items are added is the
        // only difference between them.
        for (vb::ListBox* list : {&oneByOne, &atOnce}) {
            list->setSorted(true);
            for (const QString& item : c.before)
                list->AddItem(item);
        }
        for (const QString& item : c.added)
            oneByOne.AddItem(item);
        atOnce.AddItems(c.added);
        EXPECT_EQ(atOnce.Items(), oneByOne.Items());
        // The two lists are compared with each other, not with a written result, so the count
        // catches items that both might lose.
        EXPECT_EQ(atOnce.ListCount(), c.before.size() + c.added.size());
    }
}

TEST_F(ControlsTest, AWindowsControlsComeInTheOrderTheyWereMadeAndByName) {
    frmControls& form = vb::Forms::Get<frmControls>();
    QStringList names;
    for (vb::Control* control : form.Controls())
        names << control->Name();
    // chkInside stands at the place of its making although its parent is the frame, so nested
    // controls belong to the same flat sequence.
    EXPECT_EQ(names, (QStringList{"txtFirst", "fraGroup", "chkInside", "cmdOK"}));
    EXPECT_EQ(form.ControlByName("CHKINSIDE"), form.chkInside);
    EXPECT_EQ(form.chkInside->TypeName(), "CHECKBOX");
    EXPECT_EQ(vb::Forms::ByName("FRMCONTROLS"), &form);
}

TEST_F(ControlsTest, ACheckBoxHoldsClearTickedAndGrey) {
    vb::CheckBox box(nullptr, QStringLiteral("chkAddZeroes"), QStringLiteral("Add zeroes"));
    for (int value : {1, 2, 0}) {
        box.setValue(value);
        EXPECT_EQ(box.Value(), value);
    }
    box.setValue(2);
    // From 2 the clicks lead to 1 and then 0. Grey can be set by the program, but these clicks do
    // not bring it back.
    box.click();
    EXPECT_EQ(box.Value(), 1) << "the user's click goes from grey to ticked";
    box.click();
    EXPECT_EQ(box.Value(), 0);
}

#include "ControlsTest.moc"
