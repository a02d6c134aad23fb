// The trap idiom: each of the four answers, the current error, and nesting.

#include "platform/ErrorTrap.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>

using vb::Trap;
using vb::VbError;

namespace {

// A statement that fails the first `failures` times it runs.
struct FlakyStatement {
    // With 2, runs one and two raise error 61 and the third succeeds; with 0 it would never fail.
    int failures;
    int runs = 0;
    void operator()() {
        ++runs;
        if (runs <= failures) vb::Raise(61);
    }
};

} // namespace

TEST(ErrorTrap, RetryRunsTheFailingStatementAgain) {
    FlakyStatement statement{2};
    int asked = 0;
    // The comma counts the question first and then gives Retry as the answer.
    vb::Trapped([&](const VbError&) { return ++asked, vb::Retry; },
                [&](Trap& trap) { trap.run(statement); });
    // Two failing runs and the good one. The count is read from this object, so it holds only if
    // run calls the statement in place and not a copy of it. The handler is asked about the
    // failures alone, hence 2 below.
    EXPECT_EQ(statement.runs, 3);
    EXPECT_EQ(asked, 2);
}

TEST(ErrorTrap, SkipGoesOnWithTheNextStatement) {
    std::vector<int> done;
    vb::Trapped([](const VbError&) { return vb::Skip; },
                [&](Trap& trap) {
                    trap.run([&] { done.push_back(1); });
                    // The whole lambda is one statement to the trap, so Skip drops the rest of it
                    // and goes on with the next run.
                    trap.run([&] {
                        vb::Raise(57);
                        done.push_back(99); // never reached
                    });
                    trap.run([&] { done.push_back(3); });
                });
    EXPECT_EQ(done, (std::vector<int>{1, 3}));
}

TEST(ErrorTrap, LeaveEndsTheProcedureWithTheResultHeldSoFar) {
    auto procedure = [] {
        int result = 0;
        vb::Trapped([](const VbError&) { return vb::Leave; },
                    [&](Trap& trap) {
                        trap.run([&] { result = 7; });
                        trap.run([] { vb::Raise(68); });
                        trap.run([&] { result = 99; });
                    });
        // Leave ends the Trapped call, not the lambda around it, so this line still runs and
        // returns the 7 set before the failure.
        return result;
    };
    EXPECT_EQ(procedure(), 7);
}

TEST(ErrorTrap, RaiseAgainSendsTheSameErrorToTheCaller) {
    // Positive and negative numbers alike must arrive unchanged, together with the description
    // given.
    for (long number : {3021L, -2147467259L, 13L}) {
        try {
            vb::Trapped([](const VbError&) { return vb::RaiseAgain; },
                        [&](Trap& trap) { trap.run([&] { vb::Raise(number, "why"); }); });
            FAIL() << "no error reached the caller";
        } catch (const VbError& error) {
            EXPECT_EQ(error.number(), number);
            EXPECT_EQ(error.description(), "why");
        }
    }
}

TEST(ErrorTrap, UnknownAnswerRaisesAgain) {
    // 42 is none of the four answers; the error must not be swallowed because of it.
    EXPECT_THROW(vb::Trapped([](const VbError&) { return 42; },
                             [](Trap& trap) { trap.run([] { vb::Raise(5); }); }),
                 VbError);
}

TEST(ErrorTrap, TheHandlerSeesTheCurrentError) {
    // The current error is shared by the whole program, so what an earlier test left is cleared
    // first.
    vb::Err().Clear();
    long seenNumber = 0;
    QString seenDescription;
    vb::Trapped(
        [&](const VbError&) {
            seenNumber = vb::Err().Number;
            seenDescription = vb::Err().Description;
            return vb::Skip;
        },
        [](Trap& trap) { trap.run([] { vb::Raise(53); }); });
    EXPECT_EQ(seenNumber, 53);
    EXPECT_EQ(seenDescription, "File not found");
}

TEST(ErrorTrap, LeavingAnInnerProcedureDoesNotEndItsCaller) {
    auto inner = [] {
        vb::Trapped([](const VbError&) { return vb::Leave; },
                    [](Trap& trap) { trap.run([] { vb::Raise(71); }); });
    };
    int afterInner = 0;
    vb::Trapped([](const VbError&) { return vb::RaiseAgain; },
                [&](Trap& trap) {
                    // The outer handler would raise again, so any error that got out of inner
                    // would end the test here.
                    trap.run(inner);
                    trap.run([&] { afterInner = 1; });
                });
    EXPECT_EQ(afterInner, 1);
}

TEST(ErrorTrap, AnErrorRaisedAgainIsHandledByTheCallersOwnRules) {
    auto inner = [] {
        vb::Trapped([](const VbError&) { return vb::RaiseAgain; },
                    [](Trap& trap) { trap.run([] { vb::Raise(3021); }); });
    };
    int outerAsked = 0;
    bool continued = false;
    vb::Trapped(
        [&](const VbError& error) {
            EXPECT_EQ(error.number(), 3021);
            ++outerAsked;
            return vb::Skip;
        },
        [&](Trap& trap) {
            // For the outer trap the whole call of inner is the failing statement, and Skip goes
            // on after it.
            trap.run(inner);
            trap.run([&] { continued = true; });
        });
    EXPECT_EQ(outerAsked, 1);
    EXPECT_TRUE(continued);
}

TEST(VbErrorTest, StandardDescriptionsAndGivenOnes) {
    EXPECT_EQ(VbError(76).description(), "Path not found");
    EXPECT_EQ(VbError(61).description(), "Disk full");
    // A description that is given takes the place of the standard one.
    EXPECT_EQ(VbError(53, "C:\\X.MDB missing").description(), "C:\\X.MDB missing");
    EXPECT_EQ(VbError(-2147217904).number(), -2147217904);
}
