// The record editor's eight value boxes: while the user types, each box is
// checked against the effective appraisal date and the other boxes, and its
// colour and tooltip say what is wrong; the help panel shows the help of the
// box with the focus, tinted like it; leaving a box puts back the last good
// value, and prices typed in thousands get their three zeroes.
#include "frmEdit.h"

#include "BoxColors.h"
#include "common/modCommon.h"
#include "common/modDate.h"
#include "common/WindowHelpers.h"
#include "EditorChecks.h"
#include "Globals.h"
#include "platform/RichTextBox.h"
#include "platform/Runtime.h"
#include "platform/TextBox.h"
#include "platform/VbError.h"
#include "Validity.h"

#include <map>

namespace {

// A box's own tooltips by check code; a code without one leaves the box white.
using OwnTexts = std::map<int16_t, const char*>;

const char* const ValidDateText = "Provide a valid date that is greater than 1/1/1900";
const char* const AfterEffectiveText = "The date must be on or befor the Effective Appraisal date";
const char* const BeforeOriginalText = "The date must be on or after the original list date";
const char* const BeforeCurrentText = "The date must be on or after the current list date";

const OwnTexts OrigListDateTexts = {
    {EntryNotValid, ValidDateText},
    {EntryAfterEffective, "The date must be on or before the Effective Appraisal Date."}};
const OwnTexts ListPriceTexts = {{EntryNotValid, "Provide a value greater than 0"}};
const OwnTexts CurrListDateTexts = {{EntryNotValid, ValidDateText},
                                    {EntryAfterEffective, AfterEffectiveText},
                                    {EntryBeforeOriginal, BeforeOriginalText}};
const OwnTexts ContractDateTexts = {
    {EntryNotValid, ValidDateText},
    {EntryAfterEffective, AfterEffectiveText},
    {EntryBeforeOriginal, "The date has to be on or after the original list date"},
    {EntryBeforeCurrent, "The date has to be on or after the current list date"}};
const OwnTexts ListCancelDateTexts = {{EntryNotValid, ValidDateText},
                                      {EntryAfterEffective, AfterEffectiveText},
                                      {EntryBeforeOriginal, BeforeOriginalText},
                                      {EntryBeforeCurrent, BeforeCurrentText}};
const OwnTexts SaleDateTexts = {
    {EntryNotValid, ValidDateText},
    {EntryAfterEffective, AfterEffectiveText},
    {EntryBeforeOriginal, BeforeOriginalText},
    {EntryBeforeCurrent, BeforeCurrentText},
    {EntryBeforeContract, "The date must be on or after the contract date"}};
const OwnTexts SalePriceTexts = {{EntryNotValid, "The price must be a value greater than 0"}};

// The conflicts between boxes are kept out of the tables, since they follow from the codes of two
// or more boxes. The Change handlers apply them after ShowOwnCheck, which would otherwise wipe
// them.
const QString ContractWithListCancel =
    QStringLiteral("When there is a list cancel date, there shouldn't be a contract date.");
const QString ListCancelWithSale = QStringLiteral(
    "When there is a saledate, saleprice and/or a contract date, there shouldn't be a list "
    "cancel date.");
const QString SalePriceNeedsDate =
    QStringLiteral("When there is a sale price, there must be a sale date or a contract date");
const QString SaleDateWithListCancel =
    QStringLiteral("When there is a list cancel date, there shouldn't be a sale date.");
const QString SaleDateNeedsPrice =
    QStringLiteral("When there is a sale date, there must be a sale price");
const QString SalePriceWithListCancel =
    QStringLiteral("When there is a list cancel date, there shouldn't be a sale price.");

// The box's own check: its colour and tooltip for a code it has a text for,
// white and no tooltip otherwise.
void ShowOwnCheck(vb::TextBox& box, int16_t code, long colour, const OwnTexts& texts) {
    const auto text = texts.find(code);
    if (text == texts.end()) {
        box.setBackColor(WhiteBox);
        box.setToolTipText(QString());
        return;
    }
    box.setBackColor(colour);
    box.setToolTipText(QString::fromLatin1(text->second));
}

void Mark(vb::TextBox& box, long colour, const QString& tooltip) {
    box.setBackColor(colour);
    box.setToolTipText(tooltip);
}

// A conflict whose tooltip is only for a box the user has left empty: a box
// holding text keeps its own tooltip.
void MarkWhenEmpty(vb::TextBox& box, long colour, const QString& tooltip) {
    // The colour changes in either case. A sale date that failed its own check, next to a valid
    // sale price and no valid contract date, turns light red but goes on showing why the date
    // itself was refused.
    box.setBackColor(colour);
    if (box.Text().isEmpty()) box.setToolTipText(tooltip);
}

} // namespace

// ---- The checks ----

namespace {
// The list is positional and holds eight texts, so its order has to follow the members of
// EditorEntries; two entries swapped would still compile and the checks would compare the wrong
// boxes.
EditorEntries EntriesOf(const frmEdit& editor) {
    return {editor.txtOrigListDate->Text(), editor.txtOrigListPrice->Text(),
            editor.txtCurrListDate->Text(), editor.txtCurrListPrice->Text(),
            editor.txtContractDate->Text(), editor.txtListCancelDate->Text(),
            editor.txtSaleDate->Text(),     editor.txtSellingPr->Text()};
}
} // namespace

// These eight methods read the boxes afresh at each call and keep no result, so a handler can ask
// for another box's code in the middle of a cascade and get the current one.
int16_t frmEdit::ValidOLD() {
    return CheckOrigListDate(EntriesOf(*this), EffectiveDate);
}
int16_t frmEdit::ValidOLP() {
    return CheckOrigListPrice(EntriesOf(*this));
}
int16_t frmEdit::ValidCLD() {
    return CheckCurrListDate(EntriesOf(*this), EffectiveDate);
}
int16_t frmEdit::ValidCLP() {
    return CheckCurrListPrice(EntriesOf(*this));
}
int16_t frmEdit::ValidCD() {
    return CheckContractDate(EntriesOf(*this), EffectiveDate);
}
int16_t frmEdit::ValidLCD() {
    return CheckListCancelDate(EntriesOf(*this), EffectiveDate);
}
int16_t frmEdit::ValidSD() {
    return CheckSaleDate(EntriesOf(*this), EffectiveDate);
}
int16_t frmEdit::ValidSP() {
    return CheckSalePrice(EntriesOf(*this));
}

// A white box gives the panel NeutralPanel, not white. The Change handlers call this last: the
// handlers they trigger have tinted the panel for their own boxes, and the final call brings back
// the colour of the box that started it.
void frmEdit::SyncInfoColor(vb::TextBox& box) {
    if (recordMissing_) return;
    const long colour = box.BackColor();
    rtxtInfo->setBackColor(colour != WhiteBox ? colour : NeutralPanel);
}

// ---- Change: colour and tooltip, the cross-field rules, the boxes that depend on this one ----

void frmEdit::txtOrigListDate_Change() {
    ShowOwnCheck(*txtOrigListDate, ValidOLD(), LightRedBox, OrigListDateTexts);
    // Runs the chain current list date, contract date, then sale date and list cancel date,
    // because those checks compare with this date. One keystroke here thus rechecks all five
    // dates.
    txtCurrListDate_Change();
    SyncInfoColor(*txtOrigListDate);
}

void frmEdit::txtOrigListPrice_Change() {
    ShowOwnCheck(*txtOrigListPrice, ValidOLP(), LightRedBox, ListPriceTexts);
    SyncInfoColor(*txtOrigListPrice);
}

void frmEdit::txtCurrListDate_Change() {
    ShowOwnCheck(*txtCurrListDate, ValidCLD(), LightYellowBox, CurrListDateTexts);
    txtContractDate_Change();
    SyncInfoColor(*txtCurrListDate);
}

void frmEdit::txtCurrListPrice_Change() {
    ShowOwnCheck(*txtCurrListPrice, ValidCLP(), LightYellowBox, ListPriceTexts);
    SyncInfoColor(*txtCurrListPrice);
}

void frmEdit::txtContractDate_Change() {
    ShowOwnCheck(*txtContractDate, ValidCD(), LightYellowBox, ContractDateTexts);
    // A valid contract date has just been painted white; with a valid list cancel date beside it
    // the box turns red. When the contract date fails its own check, this is skipped and its own
    // tooltip stays.
    if (ValidCD() == EntryValid && ValidLCD() == EntryValid)
        Mark(*txtContractDate, LightRedBox, ContractWithListCancel);
    // Both handlers read ValidCD: a valid contract date can stand in for the sale date a price
    // needs, and it conflicts with a list cancel date. Neither calls back here, so the chain ends
    // with them.
    txtSaleDate_Change();
    txtListCancelDate_Change();
    SyncInfoColor(*txtContractDate);
}

void frmEdit::txtListCancelDate_Change() {
    const int16_t own = ValidLCD();
    ShowOwnCheck(*txtListCancelDate, own, LightYellowBox, ListCancelDateTexts);
    // The conflict is shown just for a date that passed its own check, so an error in the date
    // itself is not covered. One valid entry among contract date, sale date and sale price is
    // enough.
    if (own == EntryValid &&
        (ValidCD() == EntryValid || ValidSD() == EntryValid || ValidSP() == EntryValid))
        Mark(*txtListCancelDate, LightYellowBox, ListCancelWithSale);
    SyncInfoColor(*txtListCancelDate);
}

void frmEdit::txtSaleDate_Change() {
    const int16_t own = ValidSD();
    ShowOwnCheck(*txtSaleDate, own, LightYellowBox, SaleDateTexts);
    // Takes back the red that the last rule below puts on an empty price box. Without this line
    // the price box would stay red after the sale date is deleted.
    if (own == EntryEmpty && txtSellingPr->Text().isEmpty()) Mark(*txtSellingPr, WhiteBox, {});
    // With a sale price of 250000 and both dates empty the sale date box turns red here; once a
    // valid contract date is entered, txtContractDate_Change runs this handler again and the box
    // goes back to white.
    if (ValidSP() == EntryValid && ValidSD() != EntryValid && ValidCD() != EntryValid)
        MarkWhenEmpty(*txtSaleDate, LightRedBox, SalePriceNeedsDate);
    if (ValidLCD() == EntryValid && ValidSD() == EntryValid)
        Mark(*txtSaleDate, LightRedBox, SaleDateWithListCancel);
    if (ValidSD() == EntryValid && ValidSP() != EntryValid)
        MarkWhenEmpty(*txtSellingPr, LightRedBox, SaleDateNeedsPrice);
    SyncInfoColor(*txtSaleDate);
}

void frmEdit::txtSellingPr_Change() {
    const int16_t own = ValidSP();
    ShowOwnCheck(*txtSellingPr, own, LightYellowBox, SalePriceTexts);
    // The counterpart of the reset in txtSaleDate_Change: an emptied price no longer asks for a
    // date, so the mark on an empty sale date box goes.
    if (own == EntryEmpty && txtSaleDate->Text().isEmpty()) Mark(*txtSaleDate, WhiteBox, {});
    // The sale handlers do not call each other, so the rules they share stand in both. Change one
    // in both places, or the marks will depend on which box was typed in last.
    if (ValidSD() == EntryValid && ValidSP() != EntryValid)
        MarkWhenEmpty(*txtSellingPr, LightRedBox, SaleDateNeedsPrice);
    if (ValidSP() == EntryValid && ValidLCD() == EntryValid)
        Mark(*txtSellingPr, LightRedBox, SalePriceWithListCancel);
    if (ValidSP() == EntryValid && ValidSD() != EntryValid && ValidCD() != EntryValid)
        MarkWhenEmpty(*txtSaleDate, LightRedBox, SalePriceNeedsDate);
    SyncInfoColor(*txtSellingPr);
}

// A new effective date checks every box again, in tab order.
void frmEdit::RecheckValues() {
    txtOrigListDate_Change();
    txtOrigListPrice_Change();
    txtCurrListDate_Change();
    txtCurrListPrice_Change();
    txtContractDate_Change();
    txtListCancelDate_Change();
    txtSaleDate_Change();
    txtSellingPr_Change();
}

// ---- GotFocus: the help of the box ----

void frmEdit::ValueBox_GotFocus(vb::TextBox& box, const QString& helpFile) {
    SelectActiveText();
    // The text to go back to, taken before the early return so that it is kept even with the
    // record missing. One FocusValue serves all eight boxes: the Validate of the box being left
    // has to run before the next GotFocus overwrites it.
    FocusValue = box.Text();
    if (recordMissing_) return;
    QString folder = AppDir;
    const QString path = CkRSlash(folder) + helpFile;
    bool loaded = false;
    if (FileExists(path)) {
        try {
            rtxtInfo->LoadFile(path);
            loaded = true;
        } catch (const vb::VbError&) {
            // A help file that cannot be read shows as no help.
        }
    }
    // Reached with loaded still false both when the file is absent and when loading throws;
    // clearing the panel keeps the help of the previous box from standing under this one.
    if (!loaded) rtxtInfo->setText(QString());
    SyncInfoColor(box);
}

// ---- Validate: restores and added zeroes ----

void frmEdit::DateBox_Validate(vb::TextBox& box) {
    QString text = box.Text();
    QString earlier = FocusValue;
    // An emptied box stays empty. A box entered with 3/1/2020 and left with 13/45/2020 gets
    // 3/1/2020 back; if the earlier text was no valid date either, the typed text stays.
    if (!text.isEmpty() && !IsValidDate(text) && IsValidDate(earlier)) SetEntry(box, earlier);
}

void frmEdit::PriceBox_Validate(vb::TextBox& box) {
    QString text = box.Text();
    if (text.isEmpty()) return;
    QString earlier = FocusValue;
    QString tested = text;
    if (!IsPositiveNumber(tested)) {
        if (IsPositiveNumber(earlier)) SetEntry(box, earlier);
        return;
    }
    // Typed in thousands: 450 is 450,000.
    if (CDouble(text) < 1000 && !text.contains(QLatin1Char('.')) && AddZeroes)
        text += QStringLiteral("000");
    // With AddZeroes on, 450 becomes 450000 and 999 becomes 999000, while 1000 is not below the
    // limit and stays. A decimal point keeps the zeroes off, so 450.75 goes straight to
    // IntegerPart.
    SetEntry(box, IntegerPart(text));
}

void frmEdit::WireValueEvents() {
    using vb::OnEvent;
    struct Value {
        vb::TextBox* box;
        void (frmEdit::*change)();
        const char* helpFile;
        bool price;
    };
    const Value values[] = {
        {txtOrigListDate, &frmEdit::txtOrigListDate_Change, "OLD.rtf", false},
        {txtOrigListPrice, &frmEdit::txtOrigListPrice_Change, "OLP.rtf", true},
        {txtCurrListDate, &frmEdit::txtCurrListDate_Change, "CLD.rtf", false},
        {txtCurrListPrice, &frmEdit::txtCurrListPrice_Change, "CLP.rtf", true},
        {txtContractDate, &frmEdit::txtContractDate_Change, "CD.rtf", false},
        {txtListCancelDate, &frmEdit::txtListCancelDate_Change, "LCD.rtf", false},
        {txtSaleDate, &frmEdit::txtSaleDate_Change, "SD.rtf", false},
        {txtSellingPr, &frmEdit::txtSellingPr_Change, "SP.rtf", true}};
    for (const Value& value : values) {
        // The handlers outlive this method and its table, so they capture the box pointer, the
        // method pointer and the file name by value; a reference to value would dangle once the
        // loop moves on.
        vb::TextBox* box = value.box;
        OnEvent(box, &vb::TextBox::Change, this,
                [this, change = value.change] { (this->*change)(); });
        OnEvent(box, &vb::TextBox::GotFocus, this,
                [this, box, help = QString::fromLatin1(value.helpFile)] {
                    ValueBox_GotFocus(*box, help);
                });
        if (value.price)
            OnEvent(box, &vb::TextBox::Validate, this, [this, box] { PriceBox_Validate(*box); });
        else
            OnEvent(box, &vb::TextBox::Validate, this, [this, box] { DateBox_Validate(*box); });
    }
}
