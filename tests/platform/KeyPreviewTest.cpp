// A window's KeyDown with key preview: each key once, before the control that
// has the focus, with the platform's key codes and shift bits; a KeyDown that
// clears the key code keeps the key from the control.

#include "platform/Buttons.h"
#include "platform/Form.h"
#include "platform/KeyCodes.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "support/TestDrive.h"

#include <QKeyEvent>
#include <QTest>

using tarnwick::test::DriveTest;

namespace {

struct Pressed {
    int keyCode;
    int shift;
    bool operator==(const Pressed&) const = default;
};

class frmKeys : public vb::Form {
    Q_OBJECT
public:
    frmKeys()
        : vb::Form(QStringLiteral("frmKeys")),
          txtBox(new vb::TextBox(Client(), QStringLiteral("txtBox"))),
          cmdButton(new vb::CommandButton(Client(), QStringLiteral("cmdButton"),
                                          QStringLiteral("Button"))) {
        SetClientSize(4500, 3000);
        vb::PlaceTwips(txtBox, 120, 120, 2400, 315);
        vb::PlaceTwips(cmdButton, 120, 600, 1215, 495);
    }

    vb::TextBox* txtBox;
    vb::CommandButton* cmdButton;
    QList<Pressed> pressed;
    bool swallow = false;

protected:
    void Form_KeyDown(int& keyCode, int shift) override {
        pressed << Pressed{keyCode, shift};
        if (swallow) keyCode = 0;
    }
};

class KeyPreviewTest : public DriveTest {
protected:
    frmKeys& ShownWindow() {
        frmKeys& window = vb::Forms::Get<frmKeys>();
        window.Show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }
};

} // namespace

TEST_F(KeyPreviewTest, TheWindowSeesEachKeyOnceBeforeTheControlWithTheFocus) {
    frmKeys& window = ShownWindow();
    window.setKeyPreview(true);

    window.txtBox->SetFocus();
    QTest::keyClick(window.txtBox, Qt::Key_A);
    EXPECT_EQ(window.txtBox->Text(), "a") << "the box still takes the key";
    // F1 means nothing to the box or the button: on its way up through their
    // parents the window must not see it again.
    QTest::keyClick(window.txtBox, Qt::Key_F1);
    window.cmdButton->SetFocus();
    QTest::keyClick(window.cmdButton, Qt::Key_F1, Qt::ShiftModifier);
    // Shift held down is a key of its own, as on the platform.
    EXPECT_EQ(window.pressed, (QList<Pressed>{{vb::vbKeyA, 0},
                                              {vb::vbKeyF1, 0},
                                              {vb::vbKeyShift, vb::vbShiftMask},
                                              {vb::vbKeyF1, vb::vbShiftMask}}));
}

TEST_F(KeyPreviewTest, AKeyDownThatClearsTheKeyCodeKeepsTheKeyFromTheControl) {
    frmKeys& window = ShownWindow();
    window.setKeyPreview(true);
    window.swallow = true;
    window.txtBox->SetFocus();
    QTest::keyClicks(window.txtBox, QStringLiteral("ab"));
    EXPECT_EQ(window.txtBox->Text(), "");
    EXPECT_EQ(window.pressed.size(), 2);
}

TEST_F(KeyPreviewTest, WithoutKeyPreviewTheWindowSeesNoKey) {
    frmKeys& window = ShownWindow();
    window.txtBox->SetFocus();
    QTest::keyClick(window.txtBox, Qt::Key_F1);
    window.setKeyPreview(true);
    window.setKeyPreview(false);
    QTest::keyClick(window.txtBox, Qt::Key_B);
    EXPECT_TRUE(window.pressed.isEmpty());
    EXPECT_EQ(window.txtBox->Text(), "b");
}

TEST(KeyCodes, KeysAndModifiersBecomeThePlatformsCodesAndShiftBits) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int keyCode;
        int shift;
    };
    const Case cases[] = {
        {Qt::Key_F1, Qt::NoModifier, 112, 0},
        {Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier, 123, vb::vbCtrlMask | vb::vbAltMask},
        {Qt::Key_A, Qt::ShiftModifier, 65, vb::vbShiftMask},
        {Qt::Key_Z, Qt::NoModifier, 90, 0},
        {Qt::Key_0, Qt::NoModifier, 48, 0},
        {Qt::Key_5, Qt::KeypadModifier, 101, 0}, // the number pad's own codes
        {Qt::Key_Return, Qt::NoModifier, 13, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
        {Qt::Key_Escape, Qt::NoModifier, 27, 0},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0},
        {Qt::Key_Down, Qt::NoModifier, 40, 0},
        {Qt::Key_VolumeUp, Qt::NoModifier, 0, 0}, // no code on the platform
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(vb::KeyCodeOf(event), c.keyCode) << c.key;
        EXPECT_EQ(vb::ShiftOf(c.modifiers), c.shift) << c.key;
    }
}

#include "KeyPreviewTest.moc"
