#pragma once
// "Transfer Audit Report": sends the audit trail of the main window's records
// into one of the five text addenda (A to E) of the report open in the
// appraisal program. Opened modally by the main window's "A&udit Trail".
//
// At load it asks the program for the active report, its forms and what each
// addendum holds: each option's caption says so, and only an addendum the
// report has and that holds no other information can be chosen. "Transfer"
// pokes the title and up to two pages into the chosen addendum (addendum A
// when none is chosen and A can be) and closes the window; when a part does
// not reach the addendum the user is told which, and the window stays open.
// Tab and the arrow keys move through the options and buttons; Escape is Exit.

#include "platform/Form.h"

#include <array>

class AuditTrailRecords;

namespace vb {
class CommandButton;
class Frame;
class OptionButton;
class TextBox;
} // namespace vb

class frmText : public vb::Form {
    Q_OBJECT
public:
    frmText();

    vb::Frame* fraText;
    std::array<vb::OptionButton*, 5> optText; // Tags "Text", "TextB" ... "TextE"
    vb::CommandButton* cmdTransfer;
    vb::CommandButton* cmdExit;
    // Hidden holders: the active report, the window's own link box, the
    // report's form list in capitals.
    vb::TextBox* txtReportname;
    vb::TextBox* TxtDde;
    vb::TextBox* txtQelFormList;

    // The records "Transfer" sends; given by the window that opens this one.
    // Without them "Transfer" sends nothing.
    AuditTrailRecords* Records = nullptr;

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_KeyDown(int& keyCode, int shift) override;

private:
    void cmdTransfer_Click();
    void cmdExit_Click();

    // The first option selected, -1 when none is.
    int GetSelectedAddendum() const;
    // The selected addendum, or addendum A when none is selected and A can be
    // chosen; -1 when neither.
    int ChosenAddendum() const;
    // Tells the user that an addendum must be chosen, and why A was not taken.
    void AskForAddendum() const;
    QString GetAddendumTitle(int index);
    QString GetAddendumText(int index);
    bool HasAddendumText(int index);
    void ShowAddendaStatus();
    void EnableAddenda();
    void EnableAddendum(int index);
    void DisableAddenda();
    // The addendum's name as the user knows it ("Text Addendum B").
    QString AddendumName(int index) const;
    // Moves the focus to the next (or previous) option or button that can be
    // reached, round the end; with selectOption an option reached is selected.
    void MoveFocus(int step, bool selectOption);

    // Whether each addendum held an audit trail when the window loaded.
    std::array<bool, 5> heldAuditTrail_{};
};
