#pragma once
// The record editor "Edit": one listing record's address and its eight dates
// and prices, opened modally by the main window's record commands for the
// row whose key is CurrentKey.
//
//  - frmEdit.cpp: the window, its loading and closing, the effective-date
//    box, the calendar icons, clearing by caption and the command buttons.
//  - frmEditSave.cpp: how OK and the close box store the row.
//  - frmEditValues.cpp: the checks, colours, tooltips, help and entry rules
//    of the eight value boxes.
//  - frmEditAddress.cpp: the street check, the remembered cities and the
//    state check of the address boxes.
//
// The boxes are bound to the row; the binding's own fill is no edit. Every
// text the editor puts into a box for the user (a calendar pick, a cleared
// box, a restored value) is the user's entry and is saved with the row.

#include "platform/Form.h"

#include <cstdint>
#include <QString>

class BaseDateEntry;

namespace vb {
class ComboBox;
class CommandButton;
class DataControl;
class Frame;
class Image;
class Label;
class RichTextBox;
class TextBox;
} // namespace vb

class frmEdit : public vb::Form {
    Q_OBJECT
public:
    frmEdit();

    // ---- Controls ----
    vb::DataControl* adoLedgerly;       // the record being edited
    vb::DataControl* adoLedgerlySearch; // the record of a key the street check looks for

    vb::Label* lblBaseDate;
    vb::TextBox* txtBaseDate;  // the effective appraisal date
    vb::Image* imaBaseDateCal; // its calendar icon
    vb::ComboBox* cboBaseDate; // hidden: the date the editor was opened with

    vb::Frame* fraAddress;
    vb::Label* lblStreet;
    vb::Label* lblCity;
    vb::Label* lblState;
    vb::Label* lblZip;
    vb::TextBox* txtStreet;
    vb::TextBox* txtCity;
    vb::ComboBox* cboCity; // the remembered cities; shown only with "/V"
    vb::TextBox* txtState;
    vb::TextBox* txtZip;

    vb::Frame* fraNonAddrFields1; // holds the four value frames
    vb::Frame* fraOrigList;
    vb::Frame* fraCurrList;
    vb::Frame* fraOptionalDates;
    vb::Frame* fraSale;
    vb::TextBox* txtOrigListDate;
    vb::TextBox* txtOrigListPrice;
    vb::TextBox* txtCurrListDate;
    vb::TextBox* txtCurrListPrice;
    vb::TextBox* txtContractDate;
    vb::TextBox* txtListCancelDate;
    vb::TextBox* txtSaleDate;
    vb::TextBox* txtSellingPr;
    vb::Label* lblOrigListDate;
    vb::Label* lblOrigListPrice;
    vb::Label* lblCurrentListDate;
    vb::Label* lblCurrentListPrice;
    vb::Label* lblContractDate;
    vb::Label* lblListCancelDate;
    vb::Label* lblSaleDate;
    vb::Label* lblSalePrice;
    vb::Image* imaOrigListDate;
    vb::Image* imaCurrListDate;
    vb::Image* imaContractDate;
    vb::Image* imaListCancelDate;
    vb::Image* imaSaleDate;

    vb::RichTextBox* rtxtInfo; // field help, and the duplicate-street message
    vb::CommandButton* cmdUseOrig;
    vb::CommandButton* cmdOK;
    vb::CommandButton* cmdCancel;
    vb::CommandButton* Command1; // hidden "+": the help panel grows
    vb::CommandButton* Command2; // hidden "-": the help panel shrinks

    // ---- State while loaded ----
    QString EditKey; // the key OK gives the row
    QString ActivatedOrigListDate;
    QString ActivatedOrigListPrice;
    QString FocusValue;              // the text of the value box that last got the focus
    vb::TextBox* FocusBox = nullptr; // gets the focus when the window is activated

    // ---- Public operations ----
    // Shows the empty values (01/01/1900, a price of 0) as blanks.
    void HideDefaults();
    // Remembers the city, state and ZIP in the boxes under [CITIES] and refills cboCity.
    void AddCityToCombo();
    int16_t ValidOLD();
    int16_t ValidOLP();
    int16_t ValidCLD();
    int16_t ValidCLP();
    int16_t ValidCD();
    int16_t ValidLCD();
    int16_t ValidSD();
    int16_t ValidSP();
    // The help panel takes the box's colour, or the neutral colour when the box is white.
    void SyncInfoColor(vb::TextBox& box);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

private:
    void Build();
    void BuildAddress();
    void BuildValues();
    void WireEvents();
    void WireValueEvents();
    void WireAddressEvents();

    // frmEdit.cpp
    void cboBaseDate_Change();
    void cboBaseDate_Validate();
    void txtBaseDate_GotFocus();
    void ApplyBaseDate();
    void PickValueDate(vb::TextBox& dateBox, vb::TextBox& next, const QString& promptValid,
                       const QString& promptOtherwise);
    void AfterPicker();
    void ClearField(vb::TextBox& box);
    void fraNonAddrFields1_DblClick();
    void cmdUseOrig_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void ClearInfo();
    // Puts a text into a bound box as the user's entry, saved with the row.
    void SetEntry(vb::TextBox& box, const QString& text);
    // Makes what a bound box shows the user's entry.
    static void MarkEntry(vb::TextBox& box);
    // Shows the text in the help panel, bold and red (at that size, when given).
    void ShowWarning(const QString& text, double points = 0);
    // The condition that selects the record of a key.
    static QString KeyCondition(const QString& key);
    // Whether the editor stands on its record (it may be gone from the Ledgerly).
    bool OnRecord();
    // The record was not found: the boxes stay empty and read-only, and the panel says why.
    void ShowRecordMissing();

    // frmEditSave.cpp: OK's steps and the close box's save, each stored
    // whole or not at all. On a failure the boxes show again what they
    // showed before, the user is told why, and false is answered.
    bool SaveWithPlaceholders();
    bool SaveTyped();
    void StoreWithPlaceholders();

    // frmEditValues.cpp
    void txtOrigListDate_Change();
    void txtOrigListPrice_Change();
    void txtCurrListDate_Change();
    void txtCurrListPrice_Change();
    void txtContractDate_Change();
    void txtListCancelDate_Change();
    void txtSaleDate_Change();
    void txtSellingPr_Change();
    void RecheckValues();
    void ValueBox_GotFocus(vb::TextBox& box, const QString& helpFile);
    void DateBox_Validate(vb::TextBox& box);
    void PriceBox_Validate(vb::TextBox& box);

    // frmEditAddress.cpp
    void txtStreet_Validate();
    void txtCity_Change();
    void txtState_Change();
    void txtZip_Change();
    void cboCity_Click();
    void RememberCity();

    BaseDateEntry* baseDate_ = nullptr;
    // The help panel says why nothing can be edited; it keeps saying so
    // until the window closes.
    bool recordMissing_ = false;
};
