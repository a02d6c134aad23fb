#include "modQEL.h"

#include "common/ErrReport.h"
#include "common/modCommon.h"

#include "platform/TextBox.h"
#include "platform/VbError.h"

#include <initializer_list>
#include <QList>

bool OfferQelLaunch = false;

namespace {

using vb::ErrNo::DdeNoAnswer;
using vb::ErrNo::DdeRefused;
using vb::ErrNo::DdeTimeout;
using vb::ErrNo::InvalidPropertyValue;

struct StartupState {
    bool running = false;
    bool gaveUp = false; // a request timed out: nothing more is asked
};

StartupState& Startup() {
    static StartupState state;
    return state;
}

// Whether a request should not be made at all: the start-up gave up on the program.
bool GivenUp() {
    return Startup().running && Startup().gaveUp;
}

// The handler of a request: its own quiet endings, then, during the
// start-up, a refusal or a time-out, then the reporter.
vb::Trap::Handler RequestHandler(std::initializer_list<long> quiet) {
    const QList<long> numbers(quiet);
    vb::Trap::Handler report = Reporter();
    return [numbers, report](const vb::VbError& error) -> int {
        const long number = error.number();
        if (numbers.contains(number)) return vb::Leave;
        if (Startup().running && (number == DdeRefused || number == DdeTimeout)) {
            if (number == DdeTimeout) Startup().gaveUp = true;
            return vb::Leave;
        }
        return report(error);
    };
}

QString ReportTopic(const QString& report) {
    return QStringLiteral("QEL|") + report;
}

enum class ItemNamed { BeforeOpening, AfterOpening };

// One request on a conversation of its own, each step trapped by the handler:
// close any open conversation, name topic and item, open, ask, close. The box
// is emptied first, so that a request that fails, or is not made at all,
// leaves no answer in it rather than the answer to an earlier one.
void Request(vb::TextBox& link, std::initializer_list<long> quiet, const QString& topic,
             const QString& item, ItemNamed named) {
    link.setText(QString());
    if (GivenUp()) return;
    vb::Trapped(RequestHandler(quiet), [&](vb::Trap& trap) {
        trap.run([&] { link.setLinkMode(0); });
        trap.run([&] { link.setLinkTopic(topic); });
        if (named == ItemNamed::BeforeOpening) trap.run([&] { link.setLinkItem(item); });
        trap.run([&] { link.setLinkMode(2); });
        if (named == ItemNamed::AfterOpening) trap.run([&] { link.setLinkItem(item); });
        trap.run([&] { link.LinkRequest(); });
        trap.run([&] { link.setLinkMode(0); });
    });
}

} // namespace

QelStartupRequests::QelStartupRequests() {
    Startup() = {true, false};
}

QelStartupRequests::~QelStartupRequests() {
    Startup() = {};
}

void QelQueryActiveReports(vb::TextBox& link) {
    ErrContext = QStringLiteral("QelQueryActiveReports");
    // The item is named once the conversation is open.
    Request(link, {DdeNoAnswer}, QStringLiteral("QEL|Query"), QStringLiteral("ActiveReports"),
            ItemNamed::AfterOpening);
}

void QelOpenReport(vb::TextBox& link, const QString& report) {
    ErrContext = QStringLiteral("QelOpenReport");
    // The program answers to its service name in any case.
    Request(link, {DdeNoAnswer, InvalidPropertyValue}, QStringLiteral("Qel|") + report,
            QStringLiteral("UserID"), ItemNamed::BeforeOpening);
}

void QelListForms(vb::TextBox& link, const QString& report) {
    ErrContext = QStringLiteral("QelListForms");
    Request(link, {DdeNoAnswer, InvalidPropertyValue}, ReportTopic(report),
            QStringLiteral("ListForms"), ItemNamed::BeforeOpening);
}

QString QelGetFieldInfo(vb::TextBox& link, const QString& report, const QString& item) {
    ErrContext = QStringLiteral("QelGetFieldInfo");
    // An item without its form code names no field: nothing is asked.
    if (Trim(item).isEmpty() || item.startsWith(QLatin1Char('|'))) return {};
    Request(link, {DdeNoAnswer, DdeRefused, InvalidPropertyValue}, ReportTopic(report), item,
            ItemNamed::BeforeOpening);
    return link.Text();
}

bool QelPokeText(vb::TextBox& link, const QString& topic, const QString& item,
                 const QString& value) {
    ErrContext = QStringLiteral("QelPokeText");
    bool taken = false;
    vb::Trapped(Reporter({{InvalidPropertyValue, vb::Leave}}), [&](vb::Trap& trap) {
        trap.run([&] { link.setLinkMode(0); });
        trap.run([&] { link.setLinkTopic(topic); });
        trap.run([&] { link.setLinkMode(2); });
        trap.run([&] { link.setLinkItem(item); });
        trap.run([&] { link.setText(Trim(value)); });
        // The conversation stays open: the next operation's first step closes it.
        trap.run([&] { link.LinkPoke(); });
        taken = true;
    });
    return taken;
}

QString FirstListItem(const QString& text) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    return comma >= 0 ? text.left(comma) : QString();
}

void QelRefresh(vb::TextBox& link) {
    QelQueryActiveReports(link);
    const QString report = FirstListItem(link.Text());
    QelOpenReport(link, report);
    QelListForms(link, report);
}

bool QelHasActiveReport(vb::TextBox& link) {
    // A program that does not answer leaves the box empty: it names no report.
    QelQueryActiveReports(link);
    const QString answer = Trim(link.Text());
    return !answer.isEmpty() && answer.toLower() != QLatin1String("none");
}
