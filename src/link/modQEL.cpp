#include "modQEL.h"

#include "common/ErrReport.h"
#include "common/modCommon.h"

#include "platform/TextBox.h"
#include "platform/VbError.h"

bool OfferQelLaunch = false;

namespace {

using vb::ErrNo::DdeNoAnswer;
using vb::ErrNo::DdeRefused;
using vb::ErrNo::InvalidPropertyValue;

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

void QelQueryActiveReports(vb::TextBox& link) {
    ErrContext = QStringLiteral("QelQueryActiveReports");
    vb::Trapped(Reporter({{DdeNoAnswer, vb::Leave}}), [&](vb::Trap& trap) {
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
    vb::Trapped(Reporter({{DdeNoAnswer, vb::Leave}, {InvalidPropertyValue, vb::Leave}}),
                [&](vb::Trap& trap) {
                    // The program answers to its service name in any case.
                    RequestItem(trap, link, QStringLiteral("Qel|") + report,
                                QStringLiteral("UserID"));
                });
}

void QelListForms(vb::TextBox& link, const QString& report) {
    ErrContext = QStringLiteral("QelListForms");
    vb::Trapped(Reporter({{DdeNoAnswer, vb::Leave}, {InvalidPropertyValue, vb::Leave}}),
                [&](vb::Trap& trap) {
                    RequestItem(trap, link, ReportTopic(report), QStringLiteral("ListForms"));
                });
}

QString QelGetFieldInfo(vb::TextBox& link, const QString& report, const QString& item) {
    ErrContext = QStringLiteral("QelGetFieldInfo");
    // An item without its form code names no field: nothing is asked.
    if (Trim(item).isEmpty() || item.startsWith(QLatin1Char('|'))) return {};
    QString text;
    vb::Trapped(
        Reporter(
            {{DdeNoAnswer, vb::Leave}, {DdeRefused, vb::Leave}, {InvalidPropertyValue, vb::Leave}}),
        [&](vb::Trap& trap) {
            RequestItem(trap, link, ReportTopic(report), item);
            text = link.Text();
        });
    return text;
}

void QelPokeText(vb::TextBox& link, const QString& topic, const QString& item,
                 const QString& value) {
    ErrContext = QStringLiteral("QelPokeText");
    vb::Trapped(Reporter({{InvalidPropertyValue, vb::Leave}}), [&](vb::Trap& trap) {
        trap.run([&] { link.setLinkMode(0); });
        trap.run([&] { link.setLinkTopic(topic); });
        trap.run([&] { link.setLinkMode(2); });
        trap.run([&] { link.setLinkItem(item); });
        trap.run([&] { link.setText(Trim(value)); });
        // The conversation stays open: the next operation's first step closes it.
        trap.run([&] { link.LinkPoke(); });
    });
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
