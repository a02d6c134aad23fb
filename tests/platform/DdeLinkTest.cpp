// A text box's DDE link against the stand-in appraisal program, running as a
// separate process in a socket folder of its own for each test.

#include "platform/DdeLink.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/StandInQel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <sys/stat.h>
#include <unistd.h>

// Failures show JSON as JSON.
void PrintTo(const QJsonObject& object, std::ostream* out) {
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
// GoogleTest finds these overloads by looking in the namespace of the argument's type. Qt's JSON
// classes are global, so the functions must stay outside the unnamed namespace.
void PrintTo(const QJsonArray& array, std::ostream* out) {
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

using tarnwick::test::ErrorOf;
using tarnwick::test::StandInQel;

namespace {

const QString Report = QStringLiteral("C:\\QEL\\REPORTS\\Smith.ZAP");
// A link topic is the service, a bar, then the topic within that service, here the full path of
// the report.
const QString ReportTopic = QStringLiteral("QEL|") + Report;

// One open report with an effective date and an addendum title.
QJsonObject OneReport(const QJsonObject& faults = {}) {
    // Field keys are the form and two numbers joined by bars. No 1004MC field is set, so a test
    // can read one as empty or poke it without a value already there. Empty faults leave the
    // server answering normally.
    return {
        {"activeReports", Report + ","},
        {"reports", QJsonArray{QJsonObject{
                        {"name", Report},
                        {"userId", "appraiser"},
                        {"listForms", "1004MC,OFFSCRN,Text,TextB,"},
                        {"fields", QJsonObject{{"OFFSCRN|11|2", "12/31/2008"},
                                               {"Text|5|1", "Market Conditions Audit Trail"}}}}}},
        {"faults", faults}};
}

// Holds one server and one text box per test. The server is not started here, because each test
// chooses the state and faults it starts with.
class DdeLinkTest : public ::testing::Test {
protected:
    // A request as the program makes it: its own conversation, closed afterwards.
    QString Request(const QString& topic, const QString& item) {
        // Ends a conversation that an earlier Poke left open, so the new topic gets a conversation
        // of its own.
        box_.setLinkMode(0);
        box_.setLinkTopic(topic);
        box_.setLinkItem(item);
        box_.setLinkMode(2);
        box_.LinkRequest();
        // Reached only when the request succeeds. If LinkRequest raises an error, the box stays in
        // mode 2 and the caller has to close it.
        box_.setLinkMode(0);
        return box_.Text();
    }

    // A poke as the program makes it: the conversation is left open.
    void Poke(const QString& topic, const QString& item, const QString& text) {
        box_.setLinkMode(0);
        box_.setLinkTopic(topic);
        box_.setLinkMode(2);
        // The item may be chosen after the conversation is open; only the topic has to be set
        // before.
        box_.setLinkItem(item);
        box_.setText(text);
        box_.LinkPoke();
    }

    // Asks the running server for its state. After Quit, use SavedState instead, which the tests
    // read once the process has ended.
    QJsonArray PokeLog() { return qel_.Dump().value("pokes").toArray(); }

    // Declared before the box, so it is destroyed after it: a conversation still open at the end
    // of a test loses its box before its server.
    StandInQel qel_;
    vb::TextBox box_{nullptr, QStringLiteral("TxtDde")};
};

QJsonObject PokeEntry(const QString& topic, const QString& item, const QString& text) {
    return {{"topic", topic}, {"item", item}, {"text", text}};
}

} // namespace

TEST_F(DdeLinkTest, RequestsAnswerTheTextsTheServerHolds) {
    ASSERT_TRUE(qel_.Start(OneReport()));
    struct Case {
        QString topic, item, answer;
    };
    const Case cases[] = {
        {"QEL|Query", "ActiveReports", Report + ","},
        {"Qel|" + Report, "UserID", "appraiser"},
        {ReportTopic, "ListForms", "1004MC,OFFSCRN,Text,TextB,"},
        {ReportTopic, "OFFSCRN|11|2", "12/31/2008"},
        {ReportTopic, "Text|5|1", "Market Conditions Audit Trail"},
        {ReportTopic, "1004MC|16|1", ""}, // a field never set
    };
    for (const Case& c : cases) {
        // Set before the spy is made, so this change is not counted. The text differs from every
        // expected answer, including the empty one, so an answer that never arrived would show.
        box_.setText("before");
        QSignalSpy changes(&box_, &vb::TextBox::Change);
        EXPECT_EQ(Request(c.topic, c.item), c.answer)
            << c.topic.toStdString() << " " << c.item.toStdString();
        EXPECT_EQ(changes.count(), 1) << "the answer is set as the program sets a text";
        EXPECT_EQ(box_.LinkMode(), 0);
    }
}

TEST_F(DdeLinkTest, ServiceTopicAndItemCompareWithoutRegardToCase) {
    ASSERT_TRUE(qel_.Start(OneReport()));
    EXPECT_EQ(Request("qel|QUERY", "activereports"), Report + ",");
    EXPECT_EQ(Request("Qel|" + Report.toLower(), "listforms"), "1004MC,OFFSCRN,Text,TextB,");
    EXPECT_EQ(Request(ReportTopic, "offscrn|11|2"), "12/31/2008");

    // The transfer pokes into the upper-cased report; the field reads back under any case.
    Poke("QEL|" + Report.toUpper(), "text|5|1", "MARKET CONDITIONS AUDIT TRAIL");
    // The field was set as "Text|5|1", poked as "text|5|1" and is read as "TEXT|5|1": one field
    // under three spellings.
    EXPECT_EQ(Request(ReportTopic, "TEXT|5|1"), "MARKET CONDITIONS AUDIT TRAIL");
}

TEST_F(DdeLinkTest, OpeningAConversationNobodyAnswersRaises282) {
    // Nothing serves yet.
    box_.setLinkTopic("QEL|Query");
    EXPECT_EQ(ErrorOf([&] { box_.setLinkMode(2); }), vb::ErrNo::DdeNoAnswer);
    EXPECT_EQ(box_.LinkMode(), 0);
    EXPECT_EQ(ErrorOf([&] { box_.LinkRequest(); }), vb::ErrNo::DdeNoAnswer)
        << "no conversation to ask in";

    // X.ZAP is added to the open reports below, so its failure comes from the refusal and not from
    // a missing report. The refusal is written in lower case and the topic in upper case, and they
    // still match.
    QJsonObject state =
        OneReport(QJsonObject{{"refuseTopics", QJsonArray{"c:\\qel\\reports\\x.zap"}}});
    QJsonArray reports = state.value("reports").toArray();
    reports.append(QJsonObject{{"name", "C:\\QEL\\REPORTS\\X.ZAP"}});
    state.insert("reports", reports);
    ASSERT_TRUE(qel_.Start(state));
    for (const QString topic : {"QEL|C:\\QEL\\REPORTS\\OTHER.ZAP", // a report that is not open
                                "QEL|C:\\QEL\\REPORTS\\X.ZAP",     // open, but refused
                                "QEL|",                            // the empty report
                                "QEL",                             // no topic at all
                                "WORDPAD|Query",                   // a service nobody serves
                                "|Query"}) {
        box_.setLinkTopic(topic);
        EXPECT_EQ(ErrorOf([&] { box_.setLinkMode(2); }), vb::ErrNo::DdeNoAnswer)
            << topic.toStdString();
        // A failed opening must leave the mode at 0, or the box would claim a conversation it does
        // not have.
        EXPECT_EQ(box_.LinkMode(), 0) << topic.toStdString();
    }
}

TEST_F(DdeLinkTest, TheEmptyReportIsServedOnlyWhenTheServerIsToldTo) {
    QJsonObject state = OneReport();
    state.insert("serveEmptyReport", true);
    ASSERT_TRUE(qel_.Start(state));
    EXPECT_EQ(Request("QEL|", "ListForms"), "");
    Poke("QEL|", "1004MC|16|1", "12");
    // The topic is logged without its service, so for "QEL|" it is empty.
    EXPECT_EQ(PokeLog(), QJsonArray{PokeEntry("", "1004MC|16|1", "12")});
}

// Every failed request leaves the box's text as it was and raises no Change.
TEST_F(DdeLinkTest, AFailedRequestRaisesItsNumberAndLeavesTheText) {
    struct Case {
        const char* what;
        QJsonObject faults;
        QString topic, item;
        // In tenths of a second: 50 waits five seconds, while 3 waits 300 ms and so gives up well
        // before the answer delayed by 1000 ms.
        int timeoutTenths;
        long error;
    };
    const Case cases[] = {
        {"a refused item",
         {{"refuseRequests", QJsonArray{"listforms"}}},
         ReportTopic,
         "ListForms",
         50,
         vb::ErrNo::DdeRefused},
        {"an item the report does not know", {}, ReportTopic, "Bogus", 50, vb::ErrNo::DdeRefused},
        {"an item the query topic does not know",
         {},
         "QEL|Query",
         "ListForms",
         50,
         vb::ErrNo::DdeRefused},
        {"an answer later than the time-out",
         {{"delayMs", 1000}},
         ReportTopic,
         "ListForms",
         3,
         vb::ErrNo::DdeTimeout},
        {"a topic that is refused",
         {{"refuseTopics", QJsonArray{Report}}},
         ReportTopic,
         "ListForms",
         50,
         vb::ErrNo::DdeNoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own server, since the faults are given at the start.
        StandInQel qel;
        ASSERT_TRUE(qel.Start(OneReport(c.faults)));
        box_.setText("previous text");
        // The time-out stays with the box, so every case sets it again; otherwise the short one
        // would carry over to the case after it.
        box_.setLinkTimeout(c.timeoutTenths);
        QSignalSpy changes(&box_, &vb::TextBox::Change);
        EXPECT_EQ(ErrorOf([&] { Request(c.topic, c.item); }), c.error);
        EXPECT_EQ(box_.Text(), "previous text");
        EXPECT_EQ(changes.count(), 0);
        // Request raised its error before its own closing step, so the conversation is closed
        // here, before this case's server goes away.
        box_.setLinkMode(0);
    }
}

TEST_F(DdeLinkTest, AfterATimeOutTheConversationGoesOnWithTheRightAnswers) {
    QJsonObject faults{{"delayMs", 700}};
    ASSERT_TRUE(qel_.Start(OneReport(faults)));
    box_.setLinkTopic(ReportTopic);
    box_.setLinkMode(2);
    box_.setLinkItem("ListForms");
    // Set only after the conversation is open, so the opening is not held to it. 200 ms is shorter
    // than the 700 ms delay, so the first answer is still on its way when the request gives up.
    box_.setLinkTimeout(2);
    EXPECT_EQ(ErrorOf([&] { box_.LinkRequest(); }), vb::ErrNo::DdeTimeout);

    // The late answer to the first request must not be taken for this one's.
    box_.setLinkTimeout(vb::DdeLink::DefaultTimeout);
    box_.setLinkItem("OFFSCRN|11|2");
    box_.LinkRequest();
    EXPECT_EQ(box_.Text(), "12/31/2008");
}

TEST_F(DdeLinkTest, APokeSendsTheBoxsTextAsItIsAndTheServerLogsEveryPokeInOrder) {
    ASSERT_TRUE(qel_.Start(OneReport()));
    const QString upper = Report.toUpper();
    // The outer spaces and the comma must arrive unchanged: the text is not trimmed or read as a
    // number.
    Poke("QEL|" + upper, "1004MC|16|1", "  1,234  ");
    // The conversation stays open: the next item is poked without opening it again.
    box_.setLinkItem("1004MC|16|2");
    box_.setText("Market Conditions\r\nsecond line, caf\u00e9 \u00bd");
    box_.LinkPoke();
    Poke("QEL|" + upper, "Text|5|1", "");

    // The log holds the topic as the server knows it, without the service.
    EXPECT_EQ(PokeLog(),
              (QJsonArray{PokeEntry(upper, "1004MC|16|1", "  1,234  "),
                          PokeEntry(upper, "1004MC|16|2",
                                    "Market Conditions\r\nsecond line, caf\u00e9 \u00bd"),
                          PokeEntry(upper, "Text|5|1", "")}));
    EXPECT_EQ(Request(ReportTopic, "1004mc|16|1"), "  1,234  ");
    EXPECT_EQ(Request(ReportTopic, "Text|5|1"), "") << "a poked empty text replaces the title";
}

TEST_F(DdeLinkTest, ARefusedPokeRaises285) {
    // Only accepted pokes count towards the limit of two. The first is taken, 1004MC|18|2 is
    // refused by name, and 1004MC|17|1 is still taken as the second; 1004MC|19|1 then meets the
    // limit.
    ASSERT_TRUE(qel_.Start(
        OneReport({{"refusePokes", QJsonArray{"1004MC|18|2"}}, {"refusePokesAfter", 2}})));
    Poke(ReportTopic, "1004MC|16|1", "1");
    EXPECT_EQ(ErrorOf([&] { Poke(ReportTopic, "1004MC|18|2", "2"); }), vb::ErrNo::DdeRefused);
    Poke(ReportTopic, "1004MC|17|1", "3");
    EXPECT_EQ(ErrorOf([&] { Poke(ReportTopic, "1004MC|19|1", "4"); }), vb::ErrNo::DdeRefused)
        << "the pokes after the second are refused";
    EXPECT_EQ(ErrorOf([&] { Poke("QEL|Query", "ActiveReports", "x"); }), vb::ErrNo::DdeRefused)
        << "the query topic takes no pokes";
    EXPECT_EQ(ErrorOf([&] { Poke(ReportTopic, "ListForms", "x"); }), vb::ErrNo::DdeRefused)
        << "only fields take pokes";
    // The log holds just the two accepted pokes, 16|1 and 17|1.
    EXPECT_EQ(PokeLog().size(), 2);
}

TEST_F(DdeLinkTest, LinkModeAndTimeoutRejectValuesTheControlDoesNotKnow) {
    ASSERT_TRUE(qel_.Start(OneReport()));
    box_.setLinkTopic(ReportTopic);
    box_.setLinkItem("ListForms");
    box_.setLinkMode(2);
    for (int mode : {1, 3, -1, 4})
        EXPECT_EQ(ErrorOf([&] { box_.setLinkMode(mode); }), vb::ErrNo::InvalidPropertyValue)
            << mode;
    EXPECT_EQ(ErrorOf([&] { box_.setLinkTimeout(-2); }), vb::ErrNo::InvalidPropertyValue);
    EXPECT_EQ(box_.LinkTimeout(), vb::DdeLink::DefaultTimeout);

    // A rejected value leaves the open conversation as it was.
    EXPECT_EQ(box_.LinkMode(), 2);
    // Asked without reopening, so an answer proves that the conversation itself survived and not
    // merely the value of LinkMode.
    box_.LinkRequest();
    EXPECT_EQ(box_.Text(), "1004MC,OFFSCRN,Text,TextB,");
}

TEST_F(DdeLinkTest, AServerThatDiesMidConversationRefusesWhatFollows) {
    // It answers the opening and one request, then ends.
    ASSERT_TRUE(qel_.Start(OneReport({{"exitAfterMessages", 2}})));
    box_.setLinkTopic(ReportTopic);
    box_.setLinkMode(2);
    box_.setLinkItem("ListForms");
    box_.LinkRequest();
    // Waiting makes sure the process is gone, so the next request cannot reach a server that is
    // still shutting down.
    ASSERT_TRUE(qel_.WaitUntilEnded());

    box_.setText("kept");
    box_.setLinkItem("OFFSCRN|11|2");
    // An open conversation whose server is gone gives the refused error. Opening a new one, as at
    // the end of this test, gives the no-answer error instead.
    EXPECT_EQ(ErrorOf([&] { box_.LinkRequest(); }), vb::ErrNo::DdeRefused);
    EXPECT_EQ(ErrorOf([&] { box_.LinkPoke(); }), vb::ErrNo::DdeRefused);
    EXPECT_EQ(box_.Text(), "kept");
    EXPECT_EQ(ErrorOf([&] { box_.setLinkMode(2); }), vb::ErrNo::DdeNoAnswer);
}

TEST_F(DdeLinkTest, AServerKilledWithoutCleaningUpIsNobody) {
    ASSERT_TRUE(qel_.Start(OneReport()));
    // A killed process gets no chance to remove its socket, so the file remains with nobody
    // listening behind it.
    qel_.Process().kill();
    ASSERT_TRUE(qel_.WaitUntilEnded());
    ASSERT_TRUE(QFile::exists(qel_.SocketPath())) << "the socket file is left behind";
    box_.setLinkTopic("QEL|Query");
    EXPECT_EQ(ErrorOf([&] { box_.setLinkMode(2); }), vb::ErrNo::DdeNoAnswer);
}

TEST_F(DdeLinkTest, OnlyTheSameUserReachesAService) {
    ASSERT_TRUE(qel_.Start(OneReport()));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(qel_.Folder()).constData(), &info), 0);
    // The mask 077 picks out the group and other bits, all of which must be clear.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the folder grants nothing to others";
    ASSERT_EQ(::stat(QFile::encodeName(qel_.SocketPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the socket grants nothing to others";
    EXPECT_EQ(info.st_uid, ::geteuid());

    // A folder others may enter could hold a server planted by another user.
    ASSERT_EQ(::chmod(QFile::encodeName(qel_.Folder()).constData(), 0755), 0);
    box_.setLinkTopic("QEL|Query");
    EXPECT_EQ(ErrorOf([&] { box_.setLinkMode(2); }), vb::ErrNo::DdeNoAnswer);
    // With the mode put back, the same server answers again, which shows that the folder's mode
    // alone caused the failure above.
    ASSERT_EQ(::chmod(QFile::encodeName(qel_.Folder()).constData(), 0700), 0);
    EXPECT_EQ(Request("QEL|Query", "ActiveReports"), Report + ",");
}

TEST_F(DdeLinkTest, AServiceInAnotherUsersFolderIsNotReached) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    ASSERT_TRUE(qel_.Start(OneReport()));
    const QByteArray folder = QFile::encodeName(qel_.Folder());
    constexpr uid_t Nobody = 65534;
    ASSERT_EQ(::chown(folder.constData(), Nobody, Nobody), 0);
    box_.setLinkTopic("QEL|Query");
    EXPECT_EQ(ErrorOf([&] { box_.setLinkMode(2); }), vb::ErrNo::DdeNoAnswer);
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
}

TEST_F(DdeLinkTest, TheStandInWritesItsStateWhenAskedAndWhenItEnds) {
    const QJsonObject faults{{"refusePokes", QJsonArray{"1004MC|18|1"}}};
    ASSERT_TRUE(qel_.Start(OneReport(faults)));
    Poke(ReportTopic, "1004MC|16|1", "5");
    EXPECT_EQ(ErrorOf([&] { Poke(ReportTopic, "1004MC|18|1", "6"); }), vb::ErrNo::DdeRefused);

    const QJsonObject dumped = qel_.Dump();
    // Dump runs first, because it is what makes the server write the file that SavedState reads.
    EXPECT_EQ(qel_.SavedState(), dumped) << "the dump is written to the state file";
    const QJsonObject fields =
        dumped.value("reports").toArray().at(0).toObject().value("fields").toObject();
    EXPECT_EQ(fields.value("1004MC|16|1"), "5");
    EXPECT_FALSE(fields.contains("1004MC|18|1")) << "a refused poke is neither stored nor logged";
    EXPECT_EQ(dumped.value("pokes").toArray(), QJsonArray{PokeEntry(Report, "1004MC|16|1", "5")});
    EXPECT_EQ(dumped.value("faults").toObject().value("refusePokes"), faults.value("refusePokes"));

    Poke(ReportTopic, "1004MC|17|1", "7");
    box_.setLinkMode(0);
    qel_.Quit();
    const QJsonArray pokes = qel_.SavedState().value("pokes").toArray();
    // Stops the test here if the count is wrong, since the next line reads the second entry.
    ASSERT_EQ(pokes.size(), 2);
    EXPECT_EQ(pokes.at(1).toObject(), PokeEntry(Report, "1004MC|17|1", "7"));

    // Started again from what it wrote, it answers with the poked values.
    ASSERT_TRUE(qel_.Start(qel_.SavedState()));
    EXPECT_EQ(Request(ReportTopic, "1004MC|17|1"), "7");
}

TEST_F(DdeLinkTest, TheActiveReportsAnswerIsTheConfiguredTextOrMadeFromTheReports) {
    QJsonObject state = OneReport();
    state.insert("activeReports", "  NONE ");
    StandInQel padded;
    ASSERT_TRUE(padded.Start(state));
    // A configured text is passed on exactly, with its spaces and capitals.
    EXPECT_EQ(Request("QEL|Query", "ActiveReports"), "  NONE ");
    padded.Quit();

    StandInQel listed;
    ASSERT_TRUE(listed.Start(
        {{"reports", QJsonArray{QJsonObject{{"name", "A.ZAP"}}, QJsonObject{{"name", "B.ZAP"}}}}}));
    // With no configured text the answer is built from the report names, each followed by a comma,
    // including the last.
    EXPECT_EQ(Request("QEL|Query", "ActiveReports"), "A.ZAP,B.ZAP,");
    listed.Quit();

    StandInQel empty;
    ASSERT_TRUE(empty.Start({}));
    // With neither a text nor a report, the answer is the word "none" and not an empty string.
    EXPECT_EQ(Request("QEL|Query", "ActiveReports"), "none");
}
