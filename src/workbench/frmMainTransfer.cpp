// The figure transfers of the calculation tab: the results panel's figures
// poked into the 1004MC form of the report open in the appraisal program.
//
// "Data sent to report" means that every figure of this transfer reached the
// report: the notice goes when a transfer starts and comes back only then.
// A figure the program skipped, refused or did not answer in time is named
// to the user with the report; a refusal or a program gone ends the transfer.
#include "frmMain.h"

#include "common/modCommon.h"
#include "link/modQEL.h"
#include "platform/FailureWords.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"

#include <optional>
#include <span>

namespace {

// A row of the results panel and the 1004MC field it is sent into.
struct FigureRow {
    int field;
    frmMain::PeriodCells frmMain::*cells;
    const char* caption;
};

// In the order of sending; field 20 is never written.
const FigureRow MarketRows[] = {
    {16, &frmMain::txtTotalC, "Total # of Comparable Sales (Settled)"},
    {17, &frmMain::txtAveCPrice, "Absorption Rate"},
    {18, &frmMain::txtTotalL, "Total # of Comparable Active Listings"},
    {19, &frmMain::txtTotalPerAveCPrice, "Months of Housing Supply"},
    {21, &frmMain::txtMedianCPrice, "Median Comparable Sale Price"},
    {22, &frmMain::txtMedianCDOM, "Median Comparable Sales Days on Market"},
    {23, &frmMain::txtMedianLPrice, "Median Comparable List Price"},
    {24, &frmMain::txtMedianLDOM, "Median Comparable Listings Days on Market"},
    {25, &frmMain::txtMedianLPDivSP, "Median Sale Price as % of List Price"},
};

const FigureRow CondoRows[] = {
    {54, &frmMain::txtTotalC, "Total # of Comparable Sales (Settled)"},
    {55, &frmMain::txtAveCPrice, "Absorption Rate"},
    {56, &frmMain::txtTotalL, "Total # of Comparable Active Listings"},
    {57, &frmMain::txtTotalPerAveCPrice, "Months of Housing Supply"},
};

// What the user is told when not every figure reached the report: where the
// transfer stopped and why, then which figures were sent and which were not,
// so that the user knows which fields still hold what they held before. The
// figures not sent are always named; the ones sent are named as well while
// they are fewer, else summed up as "every other".
QString NotEverySentMessage(const QString& report, const std::optional<vb::VbError>& stop,
                            const QString& stoppedAt, const QStringList& sent,
                            const QStringList& notSent) {
    const QString paragraph = QStringLiteral("\r\n\r\n");
    const QString line = QStringLiteral("\r\n");
    QString message = (sent.isEmpty() ? QStringLiteral("No figure reached the report '")
                                      : QStringLiteral("Not every figure reached the report '")) +
                      report + QStringLiteral("'.");
    if (stop)
        message += paragraph + QStringLiteral("The transfer stopped at ") + stoppedAt +
                   QStringLiteral(": ") + vb::FailureInWords(*stop) + QStringLiteral(".");
    if (sent.isEmpty()) {
        message += paragraph + QStringLiteral("No figure was sent.");
    } else if (sent.size() < notSent.size()) {
        message += paragraph + QStringLiteral("These figures were sent:") + line +
                   sent.join(line) + paragraph + QStringLiteral("These figures were not sent:") +
                   line + notSent.join(line);
    } else {
        message += paragraph + QStringLiteral("These figures were not sent:") + line +
                   notSent.join(line) + paragraph + QStringLiteral("Every other figure was sent.");
    }
    if (stop) {
        const QString advice = vb::FailureAdvice(*stop);
        if (!advice.isEmpty()) message += paragraph + advice;
    }
    return message;
}

// Sends the rows' cells, field by field and period by period, into the form
// of the active report; tells the user which figures did not reach it.
void TransferFigures(frmMain& main, std::span<const FigureRow> rows) {
    main.ShowDataSent(false);
    vb::TextBox& link = *main.TxtDde;
    QString report;
    try {
        QelQueryActiveReports(link);
        // No report open, or no answer: nothing is sent.
        if (link.Text().isEmpty()) return;
        report = FirstListItem(link.Text());
        QelOpenReport(link, report);
        QelListForms(link, report);
    } catch (const vb::VbError& error) {
        // A program that does not answer in time sends nothing either.
        vb::Err().Set(error);
        return;
    }
    if (!UTrim(link.Text()).contains(QLatin1String("1004MC"))) return;
    const QString topic = QStringLiteral("QEL|") + report;

    // A refusal or a program gone ends the transfer at that figure: the
    // figures after it are not poked at all.
    QStringList sent;
    QStringList notSent;
    QString stoppedAt;
    std::optional<vb::VbError> stop;
    for (const FigureRow& row : rows) {
        for (int p = 0; p < 3; ++p) {
            const QString figure =
                QString::fromLatin1(row.caption) + QStringLiteral(", ") + frmMain::PeriodHeading(p);
            if (stop) {
                notSent << figure;
                continue;
            }
            const QString item = QStringLiteral("1004MC|%1|%2").arg(row.field).arg(p + 1);
            try {
                if (QelPokeText(link, topic, item, (main.*row.cells)[p]->Text()))
                    sent << figure;
                else
                    notSent << figure;
            } catch (const vb::VbError& error) {
                vb::Err().Set(error);
                stoppedAt = figure;
                stop = error;
                notSent << figure;
            }
        }
    }
    if (notSent.isEmpty()) {
        main.ShowDataSent(true);
        return;
    }
    vb::MsgBoxDetails(NotEverySentMessage(report, stop, stoppedAt, sent, notSent),
                      stop ? vb::FailureDetails(*stop) : QString(),
                      vb::vbOKOnly | vb::vbExclamation);
}

} // namespace

void frmMain::TransferMarketAnalysis() {
    TransferFigures(*this, MarketRows);
}

void frmMain::TransferCondoAnalysis() {
    TransferFigures(*this, CondoRows);
}

void frmMain::ShowDataSent(bool shown) {
    lblDataSentMsg->setVisible(shown);
    imgDataSentMsg->setVisible(shown);
}
