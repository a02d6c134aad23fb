// The window base: load on first reference (and nothing left behind by a
// Load that fails), Activate only between the program's own windows,
// QueryUnload that may refuse, the registry, modal Show under a script, and
// geometry in twips, and a size the program sets but the user cannot change.

#include "platform/Form.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/FixedSize.h"
#include "support/TestDrive.h"

#include <QCoreApplication>

using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;
using vb::Forms;

namespace {

// Every window event, in order, across the test windows.
QStringList& Events() {
    // The list is made on first use and lives until the program ends, so it carries over from test
    // to test unless it is cleared.
    static QStringList events;
    return events;
}

// Writes each window event to the shared list as "name.event", so one list shows the order across
// several windows. A derived window has only to pass its name, which is also the name that lookups
// and scripts use.
class RecordingForm : public vb::Form {
    Q_OBJECT
public:
    explicit RecordingForm(const QString& name) : vb::Form(name) {}
    // Any value other than 0 refuses the unload, because it is handed back through the cancel
    // argument.
    int refuseQueryUnload = 0;
    // Stays -1 until QueryUnload has run, and is set even when the unload is then refused.
    int lastUnloadMode = -1;

protected:
    void Form_Load() override { Events() << Name() + ".Load"; }
    void Form_Activate() override { Events() << Name() + ".Activate"; }
    void Form_QueryUnload(int& cancel, int mode) override {
        Events() << Name() + ".QueryUnload";
        lastUnloadMode = mode;
        cancel = refuseQueryUnload;
    }
    void Form_Unload(int&) override { Events() << Name() + ".Unload"; }
    void Form_Terminate() override { Events() << Name() + ".Terminate"; }
};

// The registry finds windows by their type, so a test that needs two windows at once needs two
// classes.
class frmFirst : public RecordingForm {
    Q_OBJECT
public:
    frmFirst() : RecordingForm(QStringLiteral("frmFirst")) {}
};

class frmSecond : public RecordingForm {
    Q_OBJECT
public:
    frmSecond() : RecordingForm(QStringLiteral("frmSecond")) {}
};

// A main window's way of closing: its QueryUnload unloads every window, itself included.
class frmCloser : public RecordingForm {
    Q_OBJECT
public:
    frmCloser() : RecordingForm(QStringLiteral("frmCloser")) {}

protected:
    void Form_QueryUnload(int& cancel, int mode) override {
        // The event is logged before the other windows are unloaded, which puts this window's
        // QueryUnload first in the list. UnloadAll then runs while this window's own unload is
        // still under way.
        RecordingForm::Form_QueryUnload(cancel, mode);
        Forms::UnloadAll();
    }
};

// A window whose Load raises part-way, as a setting out of a control's range makes it.
class frmFailing : public RecordingForm {
    Q_OBJECT
public:
    frmFailing() : RecordingForm(QStringLiteral("frmFailing")) {}
    // Static because the registry creates the window and runs its Load in one call, leaving no
    // object to set beforehand. The value outlives a test, so a test sets it before it loads the
    // window.
    static inline bool failLoad = true;

protected:
    void Form_Load() override {
        // Logged before the raise, so that a failed attempt still shows in the list.
        RecordingForm::Form_Load();
        if (failLoad) vb::Raise(vb::ErrNo::InvalidPropertyValue);
    }
};

class FormTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // Drops what an earlier test or the base set-up may have logged.
        Events().clear();
    }
};

} // namespace

TEST_F(FormTest, AWindowLoadsOnFirstReferenceAndStaysHidden) {
    frmFirst& first = Forms::Get<frmFirst>();
    EXPECT_EQ(&Forms::Get<frmFirst>(), &first) << "a second reference finds the same window";
    EXPECT_EQ(Events(), QStringList{"frmFirst.Load"});
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(Forms::Count(), 1);
    EXPECT_EQ(Forms::Find<frmSecond>(), nullptr) << "Find never loads";
}

TEST_F(FormTest, UnloadRunsQueryUnloadUnloadAndTerminateAndTheNextReferenceIsNew) {
    frmFirst& first = Forms::Get<frmFirst>();
    first.Show();
    Events().clear();
    EXPECT_TRUE(first.Unload());
    EXPECT_EQ(Events(),
              (QStringList{"frmFirst.QueryUnload", "frmFirst.Unload", "frmFirst.Terminate"}));
    EXPECT_EQ(Forms::Count(), 0);
    EXPECT_EQ(Forms::Find<frmFirst>(), nullptr);

    Events().clear();
    Forms::Get<frmFirst>();
    EXPECT_EQ(Events(), QStringList{"frmFirst.Load"}) << "a later reference loads it anew";
}

TEST_F(FormTest, ALoadThatRaisesLeavesNoWindowBehindAndTheNextReferenceLoadsAfresh) {
    // A window that did load stays throughout, so a count of 1 shows that just the failed one was
    // dropped.
    Forms::Get<frmFirst>();
    frmFailing::failLoad = true;
    EXPECT_EQ(ErrorOf([] { Forms::Get<frmFailing>(); }), vb::ErrNo::InvalidPropertyValue);
    EXPECT_EQ(Forms::Find<frmFailing>(), nullptr);
    EXPECT_EQ(Forms::ByName(QStringLiteral("frmFailing")), nullptr);
    EXPECT_EQ(Forms::Count(), 1);

    EXPECT_EQ(ErrorOf([] { Forms::Get<frmFailing>(); }), vb::ErrNo::InvalidPropertyValue)
        << "the next reference loads it again, and fails again";
    Forms::UnloadAll();
    // The failing window appears twice with Load and with nothing after it, one line for each
    // attempt.
    EXPECT_EQ(Events(),
              (QStringList{"frmFirst.Load", "frmFailing.Load", "frmFailing.Load",
                           "frmFirst.QueryUnload", "frmFirst.Unload", "frmFirst.Terminate"}))
        << "a window that never loaded is never unloaded";

    frmFailing::failLoad = false;
    Events().clear();
    frmFailing& loaded = Forms::Get<frmFailing>();
    EXPECT_EQ(Events(), QStringList{"frmFailing.Load"});
    EXPECT_EQ(Forms::Find<frmFailing>(), &loaded);
}

TEST_F(FormTest, QueryUnloadMayRefuseFromCodeAndFromTheCloseBox) {
    frmFirst& first = Forms::Get<frmFirst>();
    first.Show();
    first.refuseQueryUnload = 1;
    EXPECT_FALSE(first.Unload());
    EXPECT_EQ(first.lastUnloadMode, vb::vbFormCode);
    // Qt's close() returns false when the window refuses. It takes the same QueryUnload path as
    // Unload(), but with the mode for the control menu.
    EXPECT_FALSE(first.close()) << "the close box is refused as well";
    EXPECT_EQ(first.lastUnloadMode, vb::vbFormControlMenu);
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(Forms::Count(), 1);

    first.refuseQueryUnload = 0;
    EXPECT_TRUE(first.close());
    EXPECT_EQ(Forms::Count(), 0);
}

TEST_F(FormTest, UnloadByNameAndUnloadAll) {
    Forms::Get<frmFirst>();
    Forms::Get<frmSecond>();
    // The name is matched without regard to case or surrounding blanks.
    Forms::UnloadByName(QStringLiteral("  FRMSECOND "));
    EXPECT_EQ(Forms::Find<frmSecond>(), nullptr);
    EXPECT_NE(Forms::Find<frmFirst>(), nullptr);

    // Loading frmSecond again puts it after frmFirst, which fixes the unload order checked below.
    Forms::Get<frmSecond>();
    Events().clear();
    Forms::UnloadAll();
    EXPECT_EQ(Forms::Count(), 0);
    // The filter looks for ".Unload" with its dot, so "frmFirst.QueryUnload" does not match and
    // only the Unload events remain.
    EXPECT_EQ(Events().filter(".Unload"), (QStringList{"frmFirst.Unload", "frmSecond.Unload"}))
        << "in the order they were loaded";
}

TEST_F(FormTest, UnloadingAllFromInsideAQueryUnloadUnloadsTheCallerOnce) {
    frmCloser& closer = Forms::Get<frmCloser>();
    Forms::Get<frmSecond>();
    Events().clear();
    EXPECT_TRUE(closer.Unload());
    EXPECT_EQ(Forms::Count(), 0);
    // The nested UnloadAll takes frmSecond through all three events and passes over frmCloser,
    // which is already being asked. When it returns, the outer Unload finishes frmCloser, so its
    // events come first and last.
    EXPECT_EQ(Events(),
              (QStringList{"frmCloser.QueryUnload", "frmSecond.QueryUnload", "frmSecond.Unload",
                           "frmSecond.Terminate", "frmCloser.Unload", "frmCloser.Terminate"}));
}

TEST_F(FormTest, ActivateFiresWhenActivationMovesBetweenTheProgramsWindows) {
    frmFirst& first = Forms::Get<frmFirst>();
    frmSecond& second = Forms::Get<frmSecond>();
    Events().clear();
    first.Show();
    first.Show(); // showing it again is no move
    second.Show();
    // A message box that closes gives activation back to the same window: no Activate.
    vb::DialogScript::Answer(vb::vbOK);
    vb::MsgBox("note");
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers at once. The second window already counts as the active one, so this
    // event logs nothing, while the next one moves activation back to the first and gives the
    // third entry.
    QCoreApplication::sendEvent(&second, &activate);
    QCoreApplication::sendEvent(&first, &activate);
    EXPECT_EQ(Events(),
              (QStringList{"frmFirst.Activate", "frmSecond.Activate", "frmFirst.Activate"}));
}

TEST_F(FormTest, AModalShowIsDrivenByTheScriptAndActivatesTheCallerAfterwards) {
    frmFirst& first = Forms::Get<frmFirst>();
    first.Show();
    Events().clear();
    bool driven = false;
    // The script must be in place before the modal Show, which does not return while the window is
    // up. It is found by the window's name, so the window need not be loaded yet.
    vb::DialogScript::DriveForm(QStringLiteral("frmSecond"), [&](QWidget& window) {
        EXPECT_EQ(&window, Forms::Find<frmSecond>());
        driven = true;
        // Hiding the window is what ends the modal Show and lets the test go on.
        static_cast<frmSecond&>(window).Hide();
    });
    Forms::Get<frmSecond>().Show(vb::vbModal);
    EXPECT_TRUE(driven);
    EXPECT_EQ(Events(), (QStringList{"frmSecond.Load", "frmSecond.Activate", "frmFirst.Activate"}));
}

TEST_F(FormTest, GeometryIsInTwips) {
    frmFirst& first = Forms::Get<frmFirst>();
    first.setLeft(0);
    first.setTop(0);
    // At 15 twips to the pixel, 17375 is 1158.33 pixels. A window has whole pixels, so the width
    // reads back a little off, and the check allows one pixel either way.
    first.setWidth(17375);
    first.setHeight(6000);
    EXPECT_NEAR(first.Width(), 17375, 15);
    EXPECT_NEAR(first.Height(), 6000, 15);
    first.setLeft(1500);
    first.setTop(750);
    // 1500 and 750 twips are exactly 100 and 50 pixels, so these can be compared exactly.
    EXPECT_EQ(first.Left(), 1500);
    EXPECT_EQ(first.Top(), 750);
}

TEST_F(FormTest, TheUserCannotResizeAWindowWhileTheProgramStillSizesIt) {
    using tarnwick::test::HasFixedSize;
    frmSecond& unsized = Forms::Get<frmSecond>();
    unsized.Show();
    EXPECT_TRUE(HasFixedSize(unsized)) << "a window that never set its size";

    frmFirst& first = Forms::Get<frmFirst>();
    first.setWidth(9000);
    first.setHeight(6000);
    first.Show();
    EXPECT_TRUE(HasFixedSize(first)) << "sized while hidden";
    EXPECT_NEAR(first.Width(), 9000, 15);
    EXPECT_NEAR(first.Height(), 6000, 15);

    // Smaller, then larger again, while shown.
    first.SetClientSize(7500, 4500);
    // 7500 by 4500 twips at 15 to the pixel.
    EXPECT_EQ(first.size(), QSize(500, 300));
    EXPECT_TRUE(HasFixedSize(first));
    // Qt holds a resize within the window's minimum and maximum size. A window fixed at 500 by 300
    // can therefore grow only if its limits are moved along with it.
    first.setWidth(12000);
    first.setHeight(7500);
    EXPECT_NEAR(first.Width(), 12000, 15);
    EXPECT_NEAR(first.Height(), 7500, 15);
    EXPECT_TRUE(HasFixedSize(first));
}

#include "FormTest.moc"
