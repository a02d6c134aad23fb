/*
 * Shows what each of the five addenda holds, lets the user pick one and pokes the audit trail into
 * it. Loading copies the report name and form list out of TxtDde before later requests empty it,
 * then writes each addendum's status into its caption; the enabling step reads that caption back,
 * so the status must come first. A transfer builds both pages before its first poke and sends them
 * through AddendumPokes, which records what arrived. The transfer closes the window only when
 * nothing was missed; otherwise that record becomes the message.
 */
#include "frmText.h"

#include "AuditTrailRecords.h"
#include "AuditTrailText.h"
#include "modQEL.h"
#include "QelFailure.h"

#include "common/modCommon.h"
#include "common/modSettings.h"

#include "platform/Buttons.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/FailureReport.h"
#include "platform/FailureWords.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/Runtime.h"
#include "platform/Skin.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbError.h"

#include <optional>

namespace {

constexpr double ClientWidth = 5520;
constexpr double ClientHeight = 3480;
// Below the client area: the hidden holders are never seen.
constexpr double Unreachable = 20000;

// Also the mark by which an earlier trail is recognised: ShowAddendaStatus compares it with the
// addendum's title, ignoring case. If the words change, addenda filled under the present title are
// no longer known as audit trails.
const QString AuditTitle = QStringLiteral("Market Conditions Audit Trail");
// Letters and Tags run in parallel, one entry per option: index 1 is "Text Addendum B" with the
// form code "TextB". Addendum A's code carries no letter.
const char* const Letters = "ABCDE";
const char* const Tags[] = {"Text", "TextB", "TextC", "TextD", "TextE"};

// Three parts give "the title, page 1 and page 2"; one part comes back as it is, and none gives
// "".
QString JoinParts(const QStringList& parts) {
    if (parts.size() < 2) return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           parts.last();
}

// The pokes of one transfer into an addendum, part by part (the title, page 1,
// page 2), and what became of them. A poke the program did not take is passed
// over; one it refused, or a program gone, stops the transfer there.
class AddendumPokes {
public:
    // The link box is held by reference and must outlive this object. The code goes before each
    // item: "TextB" and "|10|1" make "TextB|10|1".
    AddendumPokes(vb::TextBox& link, QString topic, QString code)
        : link_(link), topic_(std::move(topic)), code_(std::move(code)) {}

    // One part may cover several pokes, as the title does with two. A miss is never taken back, so
    // a part counts as reached only when each of its pokes was taken.
    void Send(const QString& part, const QString& item, const QString& text) {
        if (!parts_.contains(part)) parts_ << part;
        // After a stop nothing more is poked, but later parts are still noted as missed. If page 1
        // is refused, page 2 is reported as not sent without being tried.
        if (!stoppedAt_.isEmpty()) {
            Missed(part);
            return;
        }
        try {
            if (!QelPokeText(link_, topic_, code_ + item, text)) {
                if (!skipped_.contains(part)) skipped_ << part;
                Missed(part);
            }
        } catch (const vb::VbError& error) {
            vb::Err().Set(error);
            // Set together with stop_, which Message dereferences whenever stoppedAt_ is not
            // empty.
            stoppedAt_ = part;
            stop_ = error;
            Missed(part);
        }
    }

    bool AllTaken() const { return missed_.isEmpty(); }
    // Also true for a part never handed to Send: it means only that no miss was noted.
    bool Reached(const QString& part) const { return !missed_.contains(part); }

    // What the user is told when a part did not reach the addendum.
    QString Message(const QString& addendum, const QString& report) const {
        // Meant for a transfer with at least one missed part, as the "Not sent" line is written
        // without testing for an empty list.
        QString message = QStringLiteral("Not all of the audit trail reached ") + addendum +
                          QStringLiteral(" of the report '") + report + QStringLiteral("'.");
        if (!stoppedAt_.isEmpty())
            message += QStringLiteral("\r\n\r\nThe transfer stopped at ") + stoppedAt_ +
                       QStringLiteral(": ") + vb::FailureInWords(*stop_) + QStringLiteral(".");
        for (const QString& part : skipped_)
            message += QStringLiteral("\r\n\r\nThe transfer passed over ") + part +
                       QStringLiteral(": ") + QelSkippedReason() + QStringLiteral(".");
        message += QStringLiteral("\r\n\r\nNot sent: ") + JoinParts(missed_) + QStringLiteral(".");
        QStringList sent;
        for (const QString& part : parts_)
            if (Reached(part)) sent << part;
        if (!sent.isEmpty()) message += QStringLiteral("\r\nSent: ") + JoinParts(sent) + ".";
        return message;
    }

    // The number and the platform's words of the failure that stopped the
    // transfer, for the box's details ("" when none did).
    QString Details() const { return stop_ ? vb::FailureDetails(*stop_) : QString(); }

private:
    void Missed(const QString& part) {
        if (!missed_.contains(part)) missed_ << part;
    }

    vb::TextBox& link_;
    QString topic_;
    QString code_;
    QStringList parts_;
    QStringList missed_;
    QStringList skipped_;
    QString stoppedAt_;
    std::optional<vb::VbError> stop_;
};

} // namespace

// The options are left enabled here, and ShowAddendaStatus relies on that, since it passes over
// disabled ones.
frmText::frmText()
    : vb::Form(QStringLiteral("frmText")),
      fraText(new vb::Frame(Client(), QStringLiteral("fraText"),
                            QStringLiteral("Select Addendum to transfer Audit to"))),
      cmdTransfer(new vb::CommandButton(Client(), QStringLiteral("cmdTransfer"),
                                        QStringLiteral("Transfer"))),
      cmdExit(new vb::CommandButton(Client(), QStringLiteral("cmdExit"), QStringLiteral("Exit"))),
      txtReportname(new vb::TextBox(Client(), QStringLiteral("txtReportname"))),
      TxtDde(new vb::TextBox(Client(), QStringLiteral("TxtDde"))),
      txtQelFormList(new vb::TextBox(Client(), QStringLiteral("txtQelFormList"))) {
    setCaption(QStringLiteral("Transfer Audit Report"));
    SetClientSize(ClientWidth, ClientHeight);
    vb::PlaceTwips(fraText, 120, 120, 5280, 2520);
    for (int i = 0; i < 5; ++i) {
        optText[i] =
            new vb::OptionButton(fraText, QStringLiteral("optText%1").arg(i),
                                 QStringLiteral("Text Addendum %1  ").arg(QLatin1Char(Letters[i])));
        optText[i]->Tag = QLatin1String(Tags[i]);
        // The last option, i = 4, starts at 330 + 4 * 420 = 2010 and ends at 2340, inside the
        // frame's height of 2520.
        vb::PlaceTwips(optText[i], 240, 330 + i * 420, 4920, 330);
    }
    vb::PlaceTwips(cmdTransfer, 2760, 2880, 1200, 420);
    vb::PlaceTwips(cmdExit, 4200, 2880, 1200, 420);
    for (vb::TextBox* holder : {txtReportname, TxtDde, txtQelFormList}) {
        vb::PlaceTwips(holder, 120, Unreachable, 3000, 330);
        holder->hide();
    }

    // The options, then the buttons; Escape is Exit.
    QWidget* previous = nullptr;
    // The same controls in the same order as in MoveFocus; the two lists must agree.
    for (QWidget* next : {static_cast<QWidget*>(optText[0]), static_cast<QWidget*>(optText[1]),
                          static_cast<QWidget*>(optText[2]), static_cast<QWidget*>(optText[3]),
                          static_cast<QWidget*>(optText[4]), static_cast<QWidget*>(cmdTransfer),
                          static_cast<QWidget*>(cmdExit)}) {
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    }
    setCancelButton(cmdExit);
    // Tab and the arrow keys are the window's: they move through options and buttons alike.
    setKeyPreview(true);

    vb::OnEvent(cmdTransfer, &vb::CommandButton::Click, this, [this] { cmdTransfer_Click(); });
    vb::OnEvent(cmdExit, &vb::CommandButton::Click, this, [this] { cmdExit_Click(); });
}

// ---- Loading and closing ----

void frmText::Form_Load() {
    vb::Skin skin;
    if (skin.LoadSkin(vb::Skin::ProgramSkinFile())) skin.ApplyWindow(this);
    FormTopLeft(*this);

    QelQueryActiveReports(*TxtDde);
    // No answer at all: nothing can be chosen, and nothing is said about the addenda.
    if (TxtDde->Text().isEmpty()) {
        DisableAddenda();
    } else {
        // Copied before QelOpenReport empties the box. An answer without a comma, such as "none",
        // gives an empty name, which AskForAddendum words as no report being open.
        const QString report = FirstListItem(TxtDde->Text());
        txtReportname->setText(report);
        QelOpenReport(*TxtDde, report);
        QelListForms(*TxtDde, report);
        // Kept in its own holder because the field requests of ShowAddendaStatus reuse TxtDde.
        // Capitals are needed because the later search for a form code counts case.
        txtQelFormList->setText(TxtDde->Text().toUpper());
        ShowAddendaStatus();
        EnableAddenda();
    }
    // The window opens on the first addendum that can be chosen, selecting none.
    cmdExit->setFocus(Qt::OtherFocusReason);
    // Exit is last in the order, so one step forward from it wraps to the first enabled option, or
    // to Transfer when there is none.
    MoveFocus(1, false);
}

void frmText::Form_Unload(int&) {
    SaveFormPosition(*this);
}

void frmText::Form_KeyDown(int& keyCode, int shift) {
    // Tab stops at each option that can be chosen, as at each button; the
    // arrows also select the option they reach.
    int step = 0;
    bool select = false;
    if (keyCode == vb::vbKeyTab && (shift == 0 || shift == vb::vbShiftMask)) {
        step = shift == 0 ? 1 : -1;
    } else if (shift == 0 && (keyCode == vb::vbKeyDown || keyCode == vb::vbKeyRight)) {
        step = 1;
        select = true;
    } else if (shift == 0 && (keyCode == vb::vbKeyUp || keyCode == vb::vbKeyLeft)) {
        step = -1;
        select = true;
    }
    if (step == 0) return;
    // A key code of 0 marks the key as used, so the focused control does not act on it as well.
    keyCode = 0;
    MoveFocus(step, select);
}

void frmText::MoveFocus(int step, bool selectOption) {
    const QList<QWidget*> order = {optText[0], optText[1],  optText[2], optText[3],
                                   optText[4], cmdTransfer, cmdExit};
    const auto count = static_cast<int>(order.size());
    int at = static_cast<int>(order.indexOf(focusWidget()));
    // With the focus outside the list, the start is chosen so that the first candidate is index 0
    // going forward and index 6 going backward.
    if (at < 0) at = step > 0 ? count - 1 : 0;
    for (int k = 1; k <= count; ++k) {
        // In C++ the remainder of a negative number is not positive, so count is added before the
        // second %: going back from 0, -1 % 7 is -1, and -1 + 7 gives 6. At k = count the search
        // is back where it began, so it ends even when no other control can take the focus.
        QWidget* next = order[((at + step * k) % count + count) % count];
        if (!next->isEnabled() || next->isHidden()) continue;
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (auto* option = qobject_cast<vb::OptionButton*>(next); option && selectOption)
            option->setValue(true);
        return;
    }
}

// ---- What each addendum holds ----

int frmText::GetSelectedAddendum() const {
    for (int i = 0; i < 5; ++i)
        if (optText[i]->Value()) return i;
    return -1;
}

int frmText::ChosenAddendum() const {
    const int selected = GetSelectedAddendum();
    if (selected >= 0) return selected;
    // Addendum A only when the user could have chosen it: empty, or holding an
    // earlier audit trail; never the appraiser's own text.
    return optText[0]->isEnabled() ? 0 : -1;
}

void frmText::AskForAddendum() const {
    const QString report = txtReportname->Text();
    QString message;
    if (Trim(report).isEmpty()) {
        message = QStringLiteral("No report was found open in the appraisal program, so there "
                                 "is no text addendum to transfer the audit trail to.\r\n\r\n"
                                 "Open a report in the appraisal program, then open this "
                                 "window again.");
    } else {
        // The same test as in EnableAddendum. This method runs only when A is disabled, so an A
        // that is in the list must have been disabled for its other information.
        const bool hasA = (txtQelFormList->Text() + QLatin1Char(','))
                              .contains(UTrim(optText[0]->Tag) + QLatin1Char(','));
        message = hasA ? QStringLiteral("Text Addendum A of the report '") + report +
                             QStringLiteral("' holds other information.")
                       : QStringLiteral("The report '") + report +
                             QStringLiteral("' has no Text Addendum A.");
        bool anyOther = false;
        for (int i = 1; i < 5; ++i)
            anyOther = anyOther || optText[i]->isEnabled();
        message += anyOther ? QStringLiteral("\r\n\r\nSelect the text addendum to transfer the "
                                             "audit trail to, then press Transfer.")
                            : QStringLiteral("\r\n\r\nNo other text addendum of the report can "
                                             "take the audit trail either: add an empty one "
                                             "to the report, then open this window again.");
    }
    vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation);
}

// The title is item 5 of the addendum's form and the first page of text is item 10; for addendum B
// this asks for "TextB|5|1". A request that ends quietly gives "".
QString frmText::GetAddendumTitle(int index) {
    return QelGetFieldInfo(*TxtDde, txtReportname->Text(), optText[index]->Tag + "|5|1");
}

QString frmText::GetAddendumText(int index) {
    return QelGetFieldInfo(*TxtDde, txtReportname->Text(), optText[index]->Tag + "|10|1");
}

bool frmText::HasAddendumText(int index) {
    return !Trim(GetAddendumText(index)).isEmpty();
}

// Meant to run once per load: the status is added to the end of the caption, so a second run would
// add a second one.
void frmText::ShowAddendaStatus() {
    for (int i = 0; i < 5; ++i) {
        vb::OptionButton& option = *optText[i];
        if (!option.isEnabled()) continue;
        QString status;
        if (GetAddendumTitle(i).toUpper() == AuditTitle.toUpper()) {
            status = QStringLiteral(" Contains Audit Report");
            // Remembered for the transfer, which must then clear page 2 if the new trail does not
            // reach it.
            heldAuditTrail_[i] = true;
        } else if (HasAddendumText(i)) {
            status = QStringLiteral(" Contains Other Information");
        } else {
            status = QStringLiteral(" Empty/Available");
        }
        option.setCaption(option.Caption() + status);
    }
}

void frmText::EnableAddenda() {
    for (int i = 0; i < 5; ++i)
        EnableAddendum(i);
}

// The comma keeps addendum A's "TEXT," from being found where the list has only "TEXTB,". The
// comma added to the list lets its last code match too.
void frmText::EnableAddendum(int index) {
    vb::OptionButton& option = *optText[index];
    // The report holds the addendum: its code with its comma, in the list with a comma after it.
    const bool inReport =
        (txtQelFormList->Text() + QLatin1Char(',')).contains(UTrim(option.Tag) + QLatin1Char(','));
    // The caption is the only place where ShowAddendaStatus leaves this finding, so a change of
    // its wording there must be made here too, in capitals.
    const bool otherInformation =
        UTrim(option.Caption()).contains(QLatin1String("CONTAINS OTHER INFORMATION"));
    option.setEnabled(inReport && !otherInformation);
}

// For a load without any answer. Transfer then finds no addendum to use, and AskForAddendum tells
// the user why.
void frmText::DisableAddenda() {
    for (vb::OptionButton* option : optText)
        option->setEnabled(false);
}

QString frmText::AddendumName(int index) const {
    return QStringLiteral("Text Addendum %1").arg(QLatin1Char(Letters[index]));
}

// ---- The buttons ----

void frmText::cmdTransfer_Click() {
    vb::DataControl* records = Records ? Records->Records() : nullptr;
    if (!records || records->recordset().RecordCount() < 1) return;
    const int index = ChosenAddendum();
    if (index < 0) {
        AskForAddendum();
        return;
    }

    // The pages are made first: the walks end with the main window back on
    // its record, whatever becomes of the pokes.
    AuditTrailPages pages;
    // No poke has been made yet, so a failed read leaves the report as it was.
    try {
        pages = BuildAuditTrailPages(*Records);
    } catch (const vb::VbError& error) {
        vb::Err().Set(error);
        vb::ReportFailure(QStringLiteral("The audit trail could not be made because the records "
                                         "of the Ledgerly '%1' could not be read")
                              .arg(vb::DataSourceOf(records->ConnectionString)),
                          error, QStringLiteral("Nothing was sent to the report."));
        return;
    }

    const QString title = QStringLiteral("the title");
    const QString page1 = QStringLiteral("page 1");
    const QString page2 = QStringLiteral("page 2");
    const QString emptyPage2 = QStringLiteral("the empty page 2");
    // Made afresh for each click, so a second try sends the parts again from the title on.
    AddendumPokes pokes(*TxtDde, QStringLiteral("QEL|") + UTrim(txtReportname->Text()),
                        optText[index]->Tag);
    pokes.Send(title, QStringLiteral("|5|1"), AuditTitle);
    // The title that stays is the one in capitals.
    pokes.Send(title, QStringLiteral("|5|1"), AuditTitle.toUpper());
    pokes.Send(page1, QStringLiteral("|10|1"), pages.page1);
    // An earlier trail of 100 lines left 28 on page 2; a new one of 60 fills only page 1, so those
    // 28 must be cleared. An addendum without a trail at load gets no such poke.
    const bool emptyingPage2 = pages.page2.isEmpty() && heldAuditTrail_[index];
    if (!pages.page2.isEmpty()) {
        pokes.Send(page2, QStringLiteral("|94|1"), pages.page2);
    } else if (emptyingPage2) {
        // No part of an earlier, longer trail may stay under the new one.
        pokes.Send(emptyPage2, QStringLiteral("|94|1"), QString());
    }

    if (pokes.AllTaken()) {
        Unload();
        return;
    }
    QString message = pokes.Message(AddendumName(index), txtReportname->Text());
    if (emptyingPage2 && !pokes.Reached(emptyPage2))
        message += QStringLiteral("\r\nPage 2 of the addendum still holds the end of the earlier "
                                  "audit trail.");
    message += QStringLiteral("\r\n\r\nPress Transfer to try again.");
    // The details are empty when parts were only passed over, since only a stop carries an error.
    vb::MsgBoxDetails(message, pokes.Details(), vb::vbOKOnly | vb::vbExclamation);
}

void frmText::cmdExit_Click() {
    Unload();
}
