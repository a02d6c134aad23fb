// A window's default and cancel buttons: Enter presses the default button
// only after the box being left has validated, as a click does; Enter on a
// button presses that button; Escape presses the cancel button; a box that
// uses Enter itself keeps it; a window with neither button takes no key.

#include "platform/Buttons.h"
#include "platform/Form.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "support/TestDrive.h"

#include <QKeyEvent>
#include <QTest>

using tarnwick::test::DriveTest;

namespace {

class frmButtons : public vb::Form {
    Q_OBJECT
public:
    frmButtons()
        : vb::Form(QStringLiteral("frmButtons")),
          txtPrice(new vb::TextBox(Client(), QStringLiteral("txtPrice"))),
          txtDate(new vb::TextBox(Client(), QStringLiteral("txtDate"))),
          cmdOK(new vb::CommandButton(Client(), QStringLiteral("cmdOK"), QStringLiteral("&OK"))),
          cmdOther(
              new vb::CommandButton(Client(), QStringLiteral("cmdOther"), QStringLiteral("Other"))),
          cmdCancel(new vb::CommandButton(Client(), QStringLiteral("cmdCancel"),
                                          QStringLiteral("&Cancel"))) {
        SetClientSize(6000, 3000);
        vb::PlaceTwips(txtPrice, 120, 120, 2400, 315);
        vb::PlaceTwips(txtDate, 120, 600, 2400, 315);
        vb::PlaceTwips(cmdOK, 120, 1200, 1215, 495);
        vb::PlaceTwips(cmdOther, 1500, 1200, 1215, 495);
        vb::PlaceTwips(cmdCancel, 2880, 1200, 1215, 495);
        // The price gets its thousands when the box is left.
        connect(txtPrice, &vb::TextBox::Validate, this, [this] {
            events << QStringLiteral("validate");
            txtPrice->setText(txtPrice->Text() + QStringLiteral("000"));
        });
        connect(cmdOK, &vb::CommandButton::Click, this,
                [this] { events << QStringLiteral("OK ") + txtPrice->Text(); });
        connect(cmdOther, &vb::CommandButton::Click, this,
                [this] { events << QStringLiteral("Other"); });
        connect(cmdCancel, &vb::CommandButton::Click, this,
                [this] { events << QStringLiteral("Cancel"); });
        // A box that commits its text on Enter and stays.
        txtDate->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == txtDate && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            events << QStringLiteral("date committed");
            return true;
        }
        return vb::Form::eventFilter(watched, event);
    }

    vb::TextBox* txtPrice;
    vb::TextBox* txtDate;
    vb::CommandButton* cmdOK;
    vb::CommandButton* cmdOther;
    vb::CommandButton* cmdCancel;
    QStringList events;
};

class DefaultButtonTest : public DriveTest {
protected:
    frmButtons& ShownWindow(bool withButtons = true) {
        frmButtons& window = vb::Forms::Get<frmButtons>();
        if (withButtons) {
            window.setDefaultButton(window.cmdOK);
            window.setCancelButton(window.cmdCancel);
        }
        window.Show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }
};

} // namespace

TEST_F(DefaultButtonTest, EnterPressesTheDefaultButtonAfterTheBoxBeingLeftHasValidated) {
    frmButtons& window = ShownWindow();
    window.txtPrice->setFocus();
    QTest::keyClicks(window.txtPrice, "450");
    QTest::keyClick(window.txtPrice, Qt::Key_Return);
    EXPECT_EQ(window.events, (QStringList{"validate", "OK 450000"}));
}

TEST_F(DefaultButtonTest, EnterOnAButtonPressesThatButtonAndEscapePressesCancel) {
    frmButtons& window = ShownWindow();
    window.cmdOther->setFocus();
    window.events.clear(); // what leaving the first box did
    QTest::keyClick(window.cmdOther, Qt::Key_Return);
    window.txtDate->setFocus();
    QTest::keyClick(window.txtDate, Qt::Key_Escape);
    EXPECT_EQ(window.events, (QStringList{"Other", "Cancel"}));
}

TEST_F(DefaultButtonTest, ABoxThatUsesEnterKeepsItAndAWindowWithoutButtonsTakesNoKey) {
    frmButtons& window = ShownWindow();
    window.txtDate->setFocus();
    window.events.clear(); // what leaving the first box did
    QTest::keyClick(window.txtDate, Qt::Key_Return);
    EXPECT_EQ(window.events, QStringList{"date committed"});
    EXPECT_TRUE(window.txtDate->hasFocus()) << "the box stays";
    vb::Forms::UnloadAll();

    frmButtons& plain = ShownWindow(false);
    plain.txtPrice->setFocus();
    QTest::keyClick(plain.txtPrice, Qt::Key_Return);
    QTest::keyClick(plain.txtPrice, Qt::Key_Escape);
    EXPECT_TRUE(plain.events.isEmpty());
    EXPECT_TRUE(plain.isVisible());
}

#include "DefaultButtonTest.moc"
