// The requests and pokes of the appraisal link: what each answers, which
// failures end it quietly and which reach the caller, and what the link box
// holds afterwards: the answer, or nothing when there was none (never an
// earlier answer). The appraisal program is the stand-in qel.exe, running
// as a separate process, or nobody at all.

#include "common/ErrReport.h"
#include "link/modQEL.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/StandInQel.h"
#include "support/TestDrive.h"

#include <functional>
#include <memory>
#include <optional>
#include <QJsonArray>
#include <QJsonObject>

using tarnwick::test::ErrorOf;
using vb::ErrNo::DdeNoAnswer;
using vb::ErrNo::DdeRefused;
using vb::ErrNo::DdeTimeout;

namespace {

// Smith is listed before Jones wherever both are served, so a result that takes the first report
// must show Smith's name or forms and not those of Jones.
const QString Smith = QStringLiteral("C:\\REPORTS\\SMITH.RPT");
const QString Jones = QStringLiteral("C:\\REPORTS\\JONES.RPT");

// The keys of fields are the item texts a field request passes, such as "OFFSCRN|11|2". The fixed
// userId is what QelOpenReport is expected to bring into the link box.
QJsonObject Report(const QString& name, const QString& forms, const QJsonObject& fields = {}) {
    return {{"name", name}, {"userId", "appraiser 7"}, {"listForms", forms}, {"fields", fields}};
}

// Two open reports, Smith's first; its effective date is set.
QJsonObject TwoReports() {
    return {{"reports",
             QJsonArray{Report(Smith, "1004MC,OFFSCRN,Text,ECU,", {{"OFFSCRN|11|2", "12/31/2008"}}),
                        Report(Jones, "URAR,")}}};
}

// Each test has a DDE folder of its own, so that nothing but the stand-in it
// starts (if any) can answer; the link box is the main window's kind of box.
class QelConversationTest : public tarnwick::test::DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        link_ = std::make_unique<vb::TextBox>(nullptr, QStringLiteral("TxtDde"));
    }
    // The box goes before the base class tears down, the reverse of SetUp, so it does not outlive
    // what DriveTest prepared.
    void TearDown() override {
        link_.reset();
        DriveTest::TearDown();
    }

    vb::TextBox& Link() { return *link_; }
    // The pokes the stand-in has taken, one line each: "report / item / text".
    std::string PokeLog() {
        QStringList log;
        for (const QJsonValue& poke : qel_.Dump().value("pokes").toArray())
            log << poke["topic"].toString() + " / " + poke["item"].toString() + " / " +
                       poke["text"].toString();
        return log.join('\n').toStdString();
    }

    tarnwick::test::StandInQel qel_;
    std::unique_ptr<vb::TextBox> link_;
};

TEST_F(QelConversationTest, NobodyAnsweringEndsEachRequestQuietlyWithNoAnswerInTheBox) {
    struct Case {
        const char* context;
        std::function<void(vb::TextBox&)> request;
    };
    const Case cases[] = {
        {"QelQueryActiveReports", [](vb::TextBox& link) { QelQueryActiveReports(link); }},
        {"QelOpenReport", [](vb::TextBox& link) { QelOpenReport(link, Smith); }},
        {"QelListForms", [](vb::TextBox& link) { QelListForms(link, Smith); }},
        {"QelGetFieldInfo",
         [](vb::TextBox& link) { EXPECT_EQ(QelGetFieldInfo(link, Smith, "OFFSCRN|11|2"), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        Link().setText("1004MC,OFFSCRN,"); // an earlier answer
        EXPECT_EQ(ErrorOf([&] { c.request(Link()); }), 0);
        EXPECT_EQ(Link().Text(), "");
        // Link mode 0 means that no conversation is open. A poke, by contrast, leaves mode 2
        // behind.
        EXPECT_EQ(Link().LinkMode(), 0);
        EXPECT_EQ(ErrContext, c.context);
    }
}

TEST_F(QelConversationTest, APokeToNobodyReachesTheCaller) {
    // The same missing partner that a request swallows is raised for a poke, so the caller learns
    // that its value was not delivered.
    EXPECT_EQ(ErrorOf([&] { QelPokeText(Link(), "QEL|" + Smith, "1004MC|16|1", "12"); }),
              DdeNoAnswer);
    EXPECT_EQ(ErrContext, "QelPokeText");
}

// The first comma decides: ",A.RPT," has it at the very start, so the item is empty. Text without
// a comma gives nothing, which also turns the answer "none" into an empty name without a special
// case.
TEST_F(QelConversationTest, FirstListItemIsTheTextBeforeTheFirstComma) {
    const std::pair<QString, QString> cases[] = {
        {Smith + "," + Jones + ",", Smith},
        {Smith + ",", Smith},
        {Smith, ""}, // a single name needs its comma
        {",A.RPT,", ""},
        {"", ""},
        {"none", ""},
    };
    for (const auto& [text, first] : cases)
        EXPECT_EQ(FirstListItem(text), first) << text.toStdString();
}

TEST_F(QelConversationTest, AFieldItemWithoutItsFormCodeAsksNothing) {
    ASSERT_TRUE(qel_.Start(TwoReports()));
    // A request sets the topic to its own, so this made-up one can only survive if the link was
    // not touched at all.
    Link().setLinkTopic("untouched|topic");
    Link().setText("held");
    // Two items are blank and two have nothing before their first bar. The box keeps "held" for
    // them, unlike a request that fails, so a caller has to use the returned text and not the box.
    for (const QString item : {"", "   ", "|5|1", "|11|2"}) {
        EXPECT_EQ(QelGetFieldInfo(Link(), Smith, item), "") << item.toStdString();
        EXPECT_EQ(Link().LinkTopic(), "untouched|topic")
            << "the link was used for " << item.toStdString();
        EXPECT_EQ(Link().Text(), "held");
    }
    EXPECT_EQ(QelGetFieldInfo(Link(), Smith, "OFFSCRN|11|2"), "12/31/2008");
}

TEST_F(QelConversationTest, EachRequestAnswersIntoTheBoxAndClosesItsConversation) {
    ASSERT_TRUE(qel_.Start(TwoReports()));

    QelQueryActiveReports(Link());
    // TwoReports sets no activeReports, so the answer is built from the reports served, with a
    // comma after each name, the last included.
    EXPECT_EQ(Link().Text(), Smith + "," + Jones + ",");
    EXPECT_EQ(Link().LinkMode(), 0);

    QelOpenReport(Link(), Smith);
    EXPECT_EQ(Link().Text(), "appraiser 7");
    EXPECT_EQ(Link().LinkTopic(), "Qel|" + Smith);

    QelListForms(Link(), Jones);
    EXPECT_EQ(Link().Text(), "URAR,");
    EXPECT_EQ(Link().LinkMode(), 0);

    // Report names and items are the program's, in whatever case they are asked.
    EXPECT_EQ(QelGetFieldInfo(Link(), Smith.toLower(), "offscrn|11|2"), "12/31/2008");
    // An unset field returns the same empty text as a field request nobody answered; the return
    // value alone does not tell them apart.
    EXPECT_EQ(QelGetFieldInfo(Link(), Smith, "OFFSCRN|11|1"), "") << "a field never set";
    EXPECT_EQ(Link().LinkMode(), 0);
}

TEST_F(QelConversationTest, ARefusedRequestEndsQuietlyOnlyForAFieldAndLeavesNoAnswer) {
    QJsonObject state = TwoReports();
    // Each entry is the item that one of the four requests below asks for, so all of them are
    // refused although the program is running and has the report.
    state["faults"] = QJsonObject{
        {"refuseRequests", QJsonArray{"ListForms", "UserID", "ActiveReports", "OFFSCRN|11|2"}}};
    ASSERT_TRUE(qel_.Start(state));

    struct Case {
        const char* what;
        std::function<void()> request;
        // The error number the caller must see, or 0 where the request keeps the refusal to
        // itself.
        long raised;
    };
    const Case cases[] = {
        {"active reports", [&] { QelQueryActiveReports(Link()); }, DdeRefused},
        {"open report", [&] { QelOpenReport(Link(), Smith); }, DdeRefused},
        {"form list", [&] { QelListForms(Link(), Smith); }, DdeRefused},
        {"field", [&] { EXPECT_EQ(QelGetFieldInfo(Link(), Smith, "OFFSCRN|11|2"), ""); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filling the box again for each case proves that this very request emptied it, even when
        // it ends by raising an error.
        Link().setText("held");
        EXPECT_EQ(ErrorOf(c.request), c.raised);
        EXPECT_EQ(Link().Text(), "");
    }
}

// An unknown report is treated like a program that is not there, with no error and no answer. That
// differs from a refused item in a report that exists.
TEST_F(QelConversationTest, AReportTheProgramDoesNotHaveEndsQuietly) {
    ASSERT_TRUE(qel_.Start(TwoReports()));
    Link().setText("held");
    EXPECT_EQ(ErrorOf([&] { QelOpenReport(Link(), "C:\\REPORTS\\GONE.RPT"); }), 0);
    EXPECT_EQ(ErrorOf([&] { QelListForms(Link(), "C:\\REPORTS\\GONE.RPT"); }), 0);
    EXPECT_EQ(QelGetFieldInfo(Link(), "C:\\REPORTS\\GONE.RPT", "OFFSCRN|11|2"), "");
    EXPECT_EQ(Link().Text(), "");
}

TEST_F(QelConversationTest, NoneInAnyCaseNamesNoReport) {
    // The whole answer is compared after trimming, without regard to case, so "none," with its
    // comma counts as a report. A name without a comma counts as open here although FirstListItem
    // would return nothing for it.
    const std::pair<QString, bool> answers[] = {
        {"none", false}, {"NONE", false},     {"  None  ", false}, {"", false},
        {"   ", false},  {Smith + ",", true}, {Smith, true},       {"none,", true},
    };
    for (const auto& [answer, open] : answers) {
        tarnwick::test::StandInQel qel;
        ASSERT_TRUE(qel.Start({{"activeReports", answer}}));
        Link().setText("C:\\LEFT\\OVER.RPT,");
        EXPECT_EQ(QelHasActiveReport(Link()), open) << '"' << answer.toStdString() << '"';
    }
}

TEST_F(QelConversationTest, NoReportIsActiveWhenNobodyAnswersWhateverTheBoxHeld) {
    // This text would count as an open report if it were still in the box when the decision is
    // made.
    Link().setText(Smith + ",");
    EXPECT_FALSE(QelHasActiveReport(Link()));
}

TEST_F(QelConversationTest, ARefreshListsTheFormsOfTheFirstReport) {
    ASSERT_TRUE(qel_.Start(TwoReports()));
    // The refresh chains two requests: the list of reports gives Smith as its first item, then
    // Smith's forms replace that list in the box.
    QelRefresh(Link());
    EXPECT_EQ(Link().Text(), "1004MC,OFFSCRN,Text,ECU,");
}

TEST_F(QelConversationTest, ASingleReportNameWithoutItsCommaRefreshesTheEmptyReport) {
    QJsonObject state = TwoReports();
    // Without a comma FirstListItem yields an empty name, so the form list is asked for a report
    // called "" and not for Smith.
    state["activeReports"] = Smith;
    ASSERT_TRUE(qel_.Start(state));
    QelRefresh(Link());
    // The empty report is not served: no form list, and not the list of reports either.
    EXPECT_EQ(Link().Text(), "");

    tarnwick::test::StandInQel servingTheEmptyReport;
    state["serveEmptyReport"] = true;
    // Smith's forms differ from those of the nameless report, so "EMPTY," below proves which name
    // was asked for.
    state["reports"] = QJsonArray{Report(Smith, "URAR,"), Report("", "EMPTY,")};
    ASSERT_TRUE(servingTheEmptyReport.Start(state));
    QelRefresh(Link());
    EXPECT_EQ(Link().Text(), "EMPTY,");
}

TEST_F(QelConversationTest, APokeSendsTheValueTrimmedAndLeavesItsConversationOpen) {
    ASSERT_TRUE(qel_.Start(TwoReports()));
    const QString topic = "QEL|" + Smith;
    QelPokeText(Link(), topic, "1004MC|16|1", "  1,234  5  ");
    EXPECT_EQ(Link().LinkMode(), 2);
    // Only the outer blanks go: "  1,234  5  " becomes "1,234  5", with its comma and the two
    // inner blanks kept.
    EXPECT_EQ(Link().Text(), "1,234  5");
    // An empty value is sent as well and leaves its own line in the log, ending after the last
    // slash.
    QelPokeText(Link(), topic, "1004MC|16|2", "");
    // The next request closes the poke's conversation before it opens its own.
    EXPECT_EQ(QelGetFieldInfo(Link(), Smith, "1004MC|16|1"), "1,234  5");
    EXPECT_EQ(Link().LinkMode(), 0);

    EXPECT_EQ(PokeLog(),
              (Smith + " / 1004MC|16|1 / 1,234  5\n" + Smith + " / 1004MC|16|2 / ").toStdString());
}

TEST_F(QelConversationTest, ARefusedPokeReachesTheCallerAndKeepsWhatWasSentBefore) {
    QJsonObject state = TwoReports();
    state["faults"] = QJsonObject{{"refusePokes", QJsonArray{"1004MC|17|1"}}};
    ASSERT_TRUE(qel_.Start(state));
    const QString topic = "QEL|" + Smith;

    EXPECT_EQ(ErrorOf([&] { QelPokeText(Link(), topic, "1004MC|16|1", "3"); }), 0);
    // A refused item raises DdeRefused, while a topic nobody serves raises DdeNoAnswer. Neither
    // undoes the poke that was already taken.
    EXPECT_EQ(ErrorOf([&] { QelPokeText(Link(), topic, "1004MC|17|1", "4"); }), DdeRefused);
    EXPECT_EQ(ErrorOf([&] { QelPokeText(Link(), "QEL|C:\\GONE.RPT", "1004MC|16|1", "5"); }),
              DdeNoAnswer);
    EXPECT_EQ(PokeLog(), (Smith + " / 1004MC|16|1 / 3").toStdString());
}

TEST_F(QelConversationTest, AProgramThatEndsMidConversation) {
    QJsonObject state = TwoReports();
    // It answers the opening of the first conversation, then ends.
    state["faults"] = QJsonObject{{"exitAfterMessages", 1}};
    ASSERT_TRUE(qel_.Start(state));

    Link().setText("held");
    // The conversation had been opened, so losing the program now is an error for the caller.
    // Finding nobody at the opening ends quietly instead.
    EXPECT_EQ(ErrorOf([&] { QelListForms(Link(), Smith); }), DdeRefused);
    EXPECT_EQ(Link().Text(), "");
    // The process must be gone before the next request, or that request might still meet it while
    // it is ending.
    ASSERT_TRUE(qel_.WaitUntilEnded());

    // Once it is gone every request ends quietly, and a poke reaches the caller.
    EXPECT_EQ(ErrorOf([&] { QelListForms(Link(), Smith); }), 0);
    EXPECT_EQ(QelGetFieldInfo(Link(), Smith, "OFFSCRN|11|2"), "");
    EXPECT_FALSE(QelHasActiveReport(Link()));
    EXPECT_EQ(ErrorOf([&] { QelPokeText(Link(), "QEL|" + Smith, "1004MC|16|1", "3"); }),
              DdeNoAnswer);
}

TEST_F(QelConversationTest, AProgramTooSlowToAnswerReachesTheCaller) {
    QJsonObject state = TwoReports();
    state["faults"] = QJsonObject{{"delayMs", 2000}};
    ASSERT_TRUE(qel_.Start(state));
    // The timeout counts in tenths of a second: 3 is 300 ms, well below the delay of 2000 ms. A
    // time-out is raised even for a field, whose refusal would have stayed quiet.
    Link().setLinkTimeout(3);

    Link().setText("held");
    EXPECT_EQ(ErrorOf([&] { QelQueryActiveReports(Link()); }), DdeTimeout);
    EXPECT_EQ(ErrorOf([&] { QelGetFieldInfo(Link(), Smith, "OFFSCRN|11|2"); }), DdeTimeout);
    EXPECT_EQ(Link().Text(), "");
    EXPECT_EQ(ErrorOf([&] { QelPokeText(Link(), "QEL|" + Smith, "1004MC|16|1", "3"); }),
              DdeTimeout);
}

TEST_F(QelConversationTest, DuringTheStartUpARefusalEndsOneRequestQuietly) {
    QJsonObject state = TwoReports();
    state["faults"] = QJsonObject{{"refuseRequests", QJsonArray{"ListForms"}}};
    ASSERT_TRUE(qel_.Start(state));
    {
        // The quiet treatment lasts as long as this object lives, so the closing brace of the
        // block restores the usual errors.
        const QelStartupRequests startingUp;
        Link().setText("held");
        EXPECT_EQ(ErrorOf([&] { QelListForms(Link(), Smith); }), 0);
        EXPECT_EQ(Link().Text(), "");
        QelQueryActiveReports(Link());
        EXPECT_EQ(Link().Text(), Smith + "," + Jones + ",") << "the next request is still made";
    }
    EXPECT_EQ(ErrorOf([&] { QelListForms(Link(), Smith); }), DdeRefused)
        << "once the start-up is over a refusal reaches the caller again";
}

TEST_F(QelConversationTest, DuringTheStartUpATimeOutEndsQuietlyAndNothingMoreIsAsked) {
    QJsonObject slowState = TwoReports();
    slowState["faults"] = QJsonObject{{"delayMs", 2000}};
    ASSERT_TRUE(qel_.Start(slowState));
    Link().setLinkTimeout(3);
    std::optional<tarnwick::test::StandInQel> quick;
    {
        const QelStartupRequests startingUp;
        Link().setText("held");
        EXPECT_EQ(ErrorOf([&] { QelQueryActiveReports(Link()); }), 0);
        EXPECT_EQ(Link().Text(), "");

        // Even a program that answers at once is not asked until the start-up is over.
        quick.emplace();
        ASSERT_TRUE(quick->Start(TwoReports()));
        // The box is filled again to show that a skipped request empties it too, so no old text
        // can pass for an answer.
        Link().setText("held");
        QelQueryActiveReports(Link());
        EXPECT_EQ(Link().Text(), "") << "a request not made is no answer either";
        QelListForms(Link(), Smith);
        EXPECT_EQ(QelGetFieldInfo(Link(), Smith, "OFFSCRN|11|2"), "");
        EXPECT_EQ(Link().Text(), "");
    }
    QelQueryActiveReports(Link());
    EXPECT_EQ(Link().Text(), Smith + "," + Jones + ",");
}

} // namespace
