// The error reporter: its boxes, their exact texts, its answers, and the end
// of the program on a locked database.

#include "common/ErrReport.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "support/TestDrive.h"

using tarnwick::test::DriveTest;
using vb::DialogScript;

namespace {

// Adds nothing to DriveTest; the counter endCalls_ read further down comes from that base.
class ErrReportTest : public DriveTest {};

// A procedure that names itself and uses the reporter, as the program's procedures do.
int ProcedureThatMeets(long number, int& statementsRun) {
    // The result tells how far the procedure got: 1 when it was left at the failing statement, 2
    // when it ran to its end.
    int result = 0;
    ErrContext = QStringLiteral("FileExists");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] { result = 1; });
        // Raises on its first run only, so that a Retry succeeds instead of asking for ever. The
        // caller must hand in a counter of 0, or nothing is raised at all.
        trap.run([&] {
            ++statementsRun;
            if (statementsRun == 1) vb::Raise(number);
        });
        trap.run([&] { result = 2; });
    });
    return result;
}

} // namespace

TEST_F(ErrReportTest, DeviceErrorsAskAbortRetryIgnoreWithTheExactText) {
    struct Case {
        long number;
        const char* description;
    };
    // For 57 the box reads "Device I/O error." and its details read "Error # 57 in module
    // FileExists."
    for (const Case& c : {Case{57, "Device I/O error"}, Case{61, "Disk full"},
                          Case{68, "Device unavailable"}, Case{71, "Disk not ready"}}) {
        // Clears what the case before has shown, so that the count of one box below belongs to
        // this number alone.
        DialogScript::Reset();
        DialogScript::Answer(vb::vbIgnore);
        int runs = 0;
        EXPECT_EQ(ProcedureThatMeets(c.number, runs), 2);
        const auto shown = DialogScript::Shown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title, "Error");
        EXPECT_EQ(shown[0].style, vb::vbAbortRetryIgnore);
        EXPECT_EQ(shown[0].text, QStringLiteral("%1.").arg(c.description))
            << "the user reads what happened";
        EXPECT_EQ(shown[0].details,
                  QStringLiteral("Error # %1 in module FileExists.").arg(c.number))
            << "the number and the module only behind the details";
    }
}

// The same error 61 meets three answers. Retry gives two runs and the result 2, Ignore gives one
// run and the result 2, and Abort keeps the result 1 because the third statement is not reached.
TEST_F(ErrReportTest, TheBoxAnswersDecideRetrySkipAndLeave) {
    int runs = 0;
    DialogScript::Answer(vb::vbRetry);
    EXPECT_EQ(ProcedureThatMeets(61, runs), 2);
    EXPECT_EQ(runs, 2) << "Retry runs the failing statement again";
    EXPECT_EQ(ErrAction, vb::Retry);

    // The counter must go back to 0: left at 2, the next run would count 3 and raise no error.
    runs = 0;
    DialogScript::Answer(vb::vbIgnore);
    EXPECT_EQ(ProcedureThatMeets(61, runs), 2);
    EXPECT_EQ(runs, 1) << "Ignore goes on after the failing statement";
    EXPECT_EQ(ErrAction, vb::Skip);

    runs = 0;
    DialogScript::Answer(vb::vbAbort);
    EXPECT_EQ(ProcedureThatMeets(61, runs), 1) << "Abort leaves with the result held";
    EXPECT_EQ(ErrAction, vb::Leave);
}

TEST_F(ErrReportTest, OtherNumbersAreRaisedAgainWithoutABox) {
    // The script is not reset between the numbers, so the check after the loop covers all five of
    // them.
    for (long number : {3021L, 53L, 13L, -2147467259L, -2147217904L}) {
        int runs = 0;
        try {
            ProcedureThatMeets(number, runs);
            // Reached only when the call returns normally, which means the error was swallowed on
            // the way.
            ADD_FAILURE() << number << " did not reach the caller";
        } catch (const vb::VbError& error) {
            EXPECT_EQ(error.number(), number);
        }
        EXPECT_EQ(ErrAction, vb::RaiseAgain);
    }
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(ErrReportTest, TheModuleNameIsTrimmed) {
    // ErrReport is called directly here, without a trapped statement that raised anything, so the
    // current error is put in place by hand.
    vb::Err().Set(vb::VbError(61));
    ErrContext = QStringLiteral("  CkRSlash  ");
    DialogScript::Answer(vb::vbAbort);
    EXPECT_EQ(ErrReport(61), vb::Leave);
    EXPECT_EQ(DialogScript::Shown().value(0).details, "Error # 61 in module CkRSlash.");
}

TEST_F(ErrReportTest, ALockedDatabaseShowsTheCorruptTextOnceAndEndsTheProgram) {
    int runs = 0;
    DialogScript::Answer(vb::vbOK);
    // Under test the end of the program arrives as an exception, which lets the checks below still
    // run.
    EXPECT_THROW(ProcedureThatMeets(3218, runs), vb::ProgramEnded);
    EXPECT_EQ(endCalls_, 1);
    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "The databases may be corrupt.  Please run the rebuild programs. "
                             "(Double Click on the icons) and restart Shutterwell.");
    EXPECT_EQ(shown[0].title, "Tarnwick");
    EXPECT_EQ(shown[0].style, vb::vbOKOnly);
    EXPECT_TRUE(shown[0].details.isEmpty());
}

TEST_F(ErrReportTest, ExpectedNumbersAreAnsweredBeforeTheReporter) {
    bool result = true;
    ErrContext = QStringLiteral("FileExists");
    // The numbers in the table carry their own answer. Error 76 leaves at once, so the third
    // statement never sets the result back to true and no box appears.
    vb::Trapped(Reporter({{53, vb::Leave}, {76, vb::Leave}}), [&](vb::Trap& trap) {
        trap.run([&] { result = false; });
        trap.run([] { vb::Raise(76); });
        trap.run([&] { result = true; });
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(ErrReportTest, TheContextStillNamesTheCalleeAfterItReturns) {
    // The callee sets the context and does not put the old one back. The report that follows
    // therefore names CkRSlash, although the error belongs to the code that set "Caller".
    auto callee = [] {
        ErrContext = QStringLiteral("CkRSlash");
        vb::Trapped(Reporter(), [](vb::Trap& trap) { trap.run([] {}); });
    };
    ErrContext = QStringLiteral("Caller");
    callee();
    vb::Err().Set(vb::VbError(57));
    DialogScript::Answer(vb::vbIgnore);
    ErrReport(57);
    EXPECT_TRUE(DialogScript::Shown().value(0).details.endsWith(" in module CkRSlash."));
}
