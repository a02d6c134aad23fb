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

// One request on a conversation of its own, each step trapped by the caller's
// handler: close any open conversation, name topic and item, open, ask, close.
void RequestItem(vb::Trap& trap, vb::TextBox& link, const QString& topic, const QString& item) {
    trap.run([&] { link.setLinkMode(0); });
    trap.run([&] { link.setLinkTopic(topic); });
    trap.run([&] { link.setLinkItem(item); });
    trap.run([&] { link.setLinkMode(2); });
    trap.run([&] { link.LinkRequest(); });
    trap.run([&] { link.setLinkMode(0); });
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
    if (GivenUp()) return;
    vb::Trapped(RequestHandler({DdeNoAnswer}), [&](vb::Trap& trap) {
        // The item is named once the conversation is open.
        trap.run([&] { link.setLinkMode(0); });
        trap.run([&] { link.setLinkTopic(QStringLiteral("QEL|Query")); });
        trap.run([&] { link.setLinkMode(2); });
        trap.run([&] { link.setLinkItem(QStringLiteral("ActiveReports")); });
        trap.run([&] { link.LinkRequest(); });
        trap.run([&] { link.setLinkMode(0); });
    });
}

void QelOpenReport(vb::TextBox& link, const QString& report) {
    ErrContext = QStringLiteral("QelOpenReport");
    if (GivenUp()) return;
    vb::Trapped(RequestHandler({DdeNoAnswer, InvalidPropertyValue}), [&](vb::Trap& trap) {
        // The program answers to its service name in any case.
        RequestItem(trap, link, QStringLiteral("Qel|") + report, QStringLiteral("UserID"));
    });
}

void QelListForms(vb::TextBox& link, const QString& report) {
    ErrContext = QStringLiteral("QelListForms");
    if (GivenUp()) return;
    vb::Trapped(RequestHandler({DdeNoAnswer, InvalidPropertyValue}), [&](vb::Trap& trap) {
        RequestItem(trap, link, ReportTopic(report), QStringLiteral("ListForms"));
    });
}

QString QelGetFieldInfo(vb::TextBox& link, const QString& report, const QString& item) {
    ErrContext = QStringLiteral("QelGetFieldInfo");
    // An item without its form code names no field: nothing is asked.
    if (Trim(item).isEmpty() || item.startsWith(QLatin1Char('|')) || GivenUp()) return {};
    QString text;
    vb::Trapped(RequestHandler({DdeNoAnswer, DdeRefused, InvalidPropertyValue}),
                [&](vb::Trap& trap) {
                    RequestItem(trap, link, ReportTopic(report), item);
                    text = link.Text();
                });
    return text;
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
    // Emptied first, so that a program that does not answer names no report.
    link.setText(QString());
    QelQueryActiveReports(link);
    const QString answer = Trim(link.Text());
    return !answer.isEmpty() && answer.toLower() != QLatin1String("none");
}
