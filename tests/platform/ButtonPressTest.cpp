// Pressing a button: every way the user presses one (a click, Enter on the
// default button, the access key) lets the box being left validate first,
// and does nothing when that Validate keeps the focus; Enter on a button
// presses that button; Escape presses the cancel button; a box that uses
// Enter itself keeps it; a window with neither button takes no key; an
// access key shared by two shown buttons only moves the focus.

#include "platform/Buttons.h"
#include "platform/Form.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "support/TestDrive.h"

#include <functional>
#include <QKeyEvent>
#include <QTest>
#include <vector>

using tarnwick::test::DriveTest;

namespace {

// Each handler adds a line to events, so one list comparison shows both what ran and in which
// order. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class frmButtons : public vb::Form {
    Q_OBJECT
public:
    // The ampersand in a caption marks its access key: O, C, T and R belong to one control each,
    // while X is shared by the two exit buttons on purpose.
    frmButtons()
        : vb::Form(QStringLiteral("frmButtons")),
          txtPrice(new vb::TextBox(Client(), QStringLiteral("txtPrice"))),
          txtDate(new vb::TextBox(Client(), QStringLiteral("txtDate"))),
          txtKept(new vb::TextBox(Client(), QStringLiteral("txtKept"))),
          cmdOK(new vb::CommandButton(Client(), QStringLiteral("cmdOK"), QStringLiteral("&OK"))),
          cmdOther(
              new vb::CommandButton(Client(), QStringLiteral("cmdOther"), QStringLiteral("Other"))),
          cmdCancel(new vb::CommandButton(Client(), QStringLiteral("cmdCancel"),
                                          QStringLiteral("&Cancel"))),
          chkTick(new vb::CheckBox(Client(), QStringLiteral("chkTick"), QStringLiteral("&Tick"))),
          optRed(new vb::OptionButton(Client(), QStringLiteral("optRed"), QStringLiteral("&Red"))),
          cmdExit1(
              new vb::CommandButton(Client(), QStringLiteral("cmdExit1"), QStringLiteral("E&xit"))),
          cmdExit2(new vb::CommandButton(Client(), QStringLiteral("cmdExit2"),
                                         QStringLiteral("E&xit"))) {
        // All the controls fit inside this area: the rightmost box ends at 2640 + 2400 = 5040, and
        // the lowest buttons at 2400 + 495 = 2895.
        SetClientSize(6000, 3000);
        vb::PlaceTwips(txtPrice, 120, 120, 2400, 315);
        vb::PlaceTwips(txtDate, 120, 600, 2400, 315);
        vb::PlaceTwips(txtKept, 2640, 120, 2400, 315);
        vb::PlaceTwips(cmdOK, 120, 1200, 1215, 495);
        vb::PlaceTwips(cmdOther, 1500, 1200, 1215, 495);
        vb::PlaceTwips(cmdCancel, 2880, 1200, 1215, 495);
        vb::PlaceTwips(chkTick, 120, 1800, 1215, 315);
        vb::PlaceTwips(optRed, 1500, 1800, 1215, 315);
        vb::PlaceTwips(cmdExit1, 120, 2400, 1215, 495);
        vb::PlaceTwips(cmdExit2, 1500, 2400, 1215, 495);
        // The price gets its thousands when the box is left.
        connect(txtPrice, &vb::TextBox::Validate, this, [this] {
            events << QStringLiteral("validate");
            // Adds the zeros each time the box is left, so a price left twice would grow twice.
            // Tests that check the price type it afresh before each press.
            txtPrice->setText(txtPrice->Text() + QStringLiteral("000"));
        });
        // A box that will not be left while it holds "bad".
        connect(txtKept, &vb::TextBox::Validate, this, [this] {
            events << QStringLiteral("check ") + txtKept->Text();
            // Taking the focus back from inside Validate is how a box refuses to be left. The
            // press that caused the move must then come to nothing.
            if (txtKept->Text() == QLatin1String("bad")) txtKept->SetFocus();
        });
        // Records the price as it stands when the click arrives, which tells whether Validate had
        // already run: 450000 if it had, 450 if not.
        connect(cmdOK, &vb::CommandButton::Click, this,
                [this] { events << QStringLiteral("OK ") + txtPrice->Text(); });
        connect(cmdOther, &vb::CommandButton::Click, this,
                [this] { events << QStringLiteral("Other"); });
        connect(cmdCancel, &vb::CommandButton::Click, this,
                [this] { events << QStringLiteral("Cancel"); });
        connect(chkTick, &vb::CheckBox::Click, this,
                [this] { events << QStringLiteral("Tick %1").arg(chkTick->Value()); });
        connect(optRed, &vb::OptionButton::Click, this,
                [this] { events << QStringLiteral("Red %1").arg(optRed->Value()); });
        connect(cmdExit1, &vb::CommandButton::Click, this,
                [this] { events << QStringLiteral("Exit1"); });
        connect(cmdExit2, &vb::CommandButton::Click, this,
                [this] { events << QStringLiteral("Exit2"); });
        // A box that commits its text on Enter and stays.
        txtDate->installEventFilter(this);
    }

    // Returning true ends the key press here, so neither the box nor the form's default button
    // gets it. Everything else goes on to the base class, including the keypad's Enter, which Qt
    // reports as Key_Enter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == txtDate && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            events << QStringLiteral("date committed");
            return true;
        }
        return vb::Form::eventFilter(watched, event);
    }

    // C++ initialises members in this order of declaration, so it is also the order in which the
    // controls are created. Keep the constructor's list in step with it.
    vb::TextBox* txtPrice;
    vb::TextBox* txtDate;
    vb::TextBox* txtKept;
    vb::CommandButton* cmdOK;
    vb::CommandButton* cmdOther;
    vb::CommandButton* cmdCancel;
    vb::CheckBox* chkTick;
    vb::OptionButton* optRed;
    vb::CommandButton* cmdExit1;
    vb::CommandButton* cmdExit2;
    QStringList events;
};

class ButtonPressTest : public DriveTest {
protected:
    // Without buttons, the form is shown with no default and no cancel button set, so Enter and
    // Escape have nothing to press.
    frmButtons& ShownWindow(bool withButtons = true) {
        frmButtons& window = vb::Forms::Get<frmButtons>();
        if (withButtons) {
            window.setDefaultButton(window.cmdOK);
            window.setCancelButton(window.cmdCancel);
        }
        window.Show();
        window.activateWindow();
        // Focus and access keys depend on the window being active, so the tests wait for that.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }

    // The user is in the box with the text typed, nothing recorded yet.
    static void TypeInto(frmButtons& window, vb::TextBox* box, const QString& text) {
        // Taking the focus may make the box being left validate and log a line. The events are
        // therefore cleared last, after the typing.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        window.events.clear();
    }

    // The key goes to the control that has the focus, not to the button it is meant for, as it
    // would from a real keyboard.
    static void Alt(QWidget* focused, Qt::Key key) {
        QTest::keyClick(focused, key, Qt::AltModifier);
    }

    // The ways of pressing OK from the box that has the focus.
    struct Way {
        const char* name;
        std::function<void(frmButtons&)> press;
    };
    // The click is aimed at the button itself, while Enter and Alt+O start from whichever control
    // has the focus. The name tells in a failure message which way was tried.
    static std::vector<Way> WaysToPressOK() {
        return {
            {"a click", [](frmButtons& w) { QTest::mouseClick(w.cmdOK, Qt::LeftButton); }},
            {"Enter", [](frmButtons& w) { QTest::keyClick(w.focusWidget(), Qt::Key_Return); }},
            {"Alt+O", [](frmButtons& w) { Alt(w.focusWidget(), Qt::Key_O); }},
        };
    }
};

} // namespace

TEST_F(ButtonPressTest, EveryWayOfPressingLetsTheBoxBeingLeftValidateFirst) {
    frmButtons& window = ShownWindow();
    for (const Way& way : WaysToPressOK()) {
        // The previous round left the focus on OK and the price at 450000. Typing it anew puts the
        // focus back in the box and the text back to 450.
        TypeInto(window, window.txtPrice, "450");
        way.press(window);
        // The access key presses at once, as a click does.
        EXPECT_EQ(window.events, (QStringList{"validate", "OK 450000"})) << way.name;
        EXPECT_EQ(window.focusWidget(), window.cmdOK) << way.name;
    }
}

TEST_F(ButtonPressTest, AValidateThatKeepsTheFocusKeepsEveryWayOfPressingFromActing) {
    frmButtons& window = ShownWindow();
    for (const Way& way : WaysToPressOK()) {
        TypeInto(window, window.txtKept, "bad");
        way.press(window);
        // The one check line shows that Validate ran once and that no click followed it.
        EXPECT_EQ(window.events, QStringList{"check bad"}) << way.name;
        EXPECT_EQ(window.focusWidget(), window.txtKept) << way.name;

        // Mended, the box lets the same press through.
        TypeInto(window, window.txtKept, "good");
        way.press(window);
        // The expected price is read from the box, since leaving txtPrice earlier may already have
        // added zeros to it.
        EXPECT_EQ(window.events, (QStringList{"check good", "OK " + window.txtPrice->Text()}))
            << way.name;
    }
}

TEST_F(ButtonPressTest, CheckBoxesAndOptionButtonsTakeTheirAccessKeysAsAClick) {
    frmButtons& window = ShownWindow();
    TypeInto(window, window.txtPrice, "7");
    Alt(window.txtPrice, Qt::Key_T);
    EXPECT_EQ(window.events, (QStringList{"validate", "Tick 1"}));
    EXPECT_EQ(window.focusWidget(), window.chkTick);

    TypeInto(window, window.txtKept, "bad");
    // Both keys are tried from the same box. Each press runs the check once more, hence two equal
    // lines, and neither reaches its control.
    Alt(window.txtKept, Qt::Key_T);
    Alt(window.txtKept, Qt::Key_R);
    EXPECT_EQ(window.events, (QStringList{"check bad", "check bad"}));
    // A second press would have taken the tick off again and made this 0.
    EXPECT_EQ(window.chkTick->Value(), 1) << "not pressed again";
    EXPECT_FALSE(window.optRed->Value());

    TypeInto(window, window.txtKept, "fine");
    Alt(window.txtKept, Qt::Key_R);
    EXPECT_EQ(window.events, (QStringList{"check fine", "Red 1"}));
    EXPECT_EQ(window.focusWidget(), window.optRed);
}

TEST_F(ButtonPressTest, AnAccessKeyTwoShownButtonsShareOnlyMovesTheFocus) {
    frmButtons& window = ShownWindow();
    struct Case {
        const char* name;
        std::function<void(frmButtons&)> arrange;
        QStringList events;
    };
    // Only buttons that are both shown and enabled count as sharing the key. With one of them
    // hidden or disabled the other is pressed; with both available the box still validates,
    // because the focus leaves it, but no click follows.
    const Case cases[] = {
        {"the second hidden", [](frmButtons& w) { w.cmdExit2->hide(); }, {"validate", "Exit1"}},
        {"the first disabled",
         [](frmButtons& w) { w.cmdExit1->setEnabled(false); },
         {"validate", "Exit2"}},
        {"both shown", [](frmButtons&) {}, {"validate"}},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case arranged, so each case starts with both buttons shown and
        // enabled.
        window.cmdExit1->show();
        window.cmdExit1->setEnabled(true);
        window.cmdExit2->show();
        window.cmdExit2->setEnabled(true);
        c.arrange(window);
        TypeInto(window, window.txtPrice, "1");
        Alt(window.txtPrice, Qt::Key_X);
        EXPECT_EQ(window.events, c.events) << c.name;
        QWidget* focused = window.focusWidget();
        // Which of the two gets the focus is left open here: either one passes.
        EXPECT_TRUE(focused == window.cmdExit1 || focused == window.cmdExit2) << c.name;
    }
}

TEST_F(ButtonPressTest, EnterOnAButtonPressesThatButtonAndEscapePressesCancel) {
    frmButtons& window = ShownWindow();
    // This is not the default button, so Enter must give Other and not OK.
    window.cmdOther->setFocus();
    window.events.clear(); // what leaving the first box did
    QTest::keyClick(window.cmdOther, Qt::Key_Return);
    window.txtDate->setFocus();
    // Cancel is pressed from inside a box, without the cancel button having the focus first.
    QTest::keyClick(window.txtDate, Qt::Key_Escape);
    EXPECT_EQ(window.events, (QStringList{"Other", "Cancel"}));
}

TEST_F(ButtonPressTest, ABoxThatUsesEnterKeepsItAndAWindowWithoutButtonsTakesNoKey) {
    frmButtons& window = ShownWindow();
    window.txtDate->setFocus();
    window.events.clear(); // what leaving the first box did
    // The form's event filter takes the key, so no OK line may follow the commit even though OK is
    // the default button.
    QTest::keyClick(window.txtDate, Qt::Key_Return);
    EXPECT_EQ(window.events, QStringList{"date committed"});
    EXPECT_TRUE(window.txtDate->hasFocus()) << "the box stays";
    // Ends the form that had its default and cancel buttons set, so the next one starts with
    // neither. The old reference must not be used after this.
    vb::Forms::UnloadAll();

    frmButtons& plain = ShownWindow(false);
    plain.txtPrice->setFocus();
    QTest::keyClick(plain.txtPrice, Qt::Key_Return);
    QTest::keyClick(plain.txtPrice, Qt::Key_Escape);
    // The price box never loses the focus, so there is not even a validate line.
    EXPECT_TRUE(plain.events.isEmpty());
    EXPECT_TRUE(plain.isVisible());
}

#include "ButtonPressTest.moc"
