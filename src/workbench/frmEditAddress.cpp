// The record editor's address boxes: the street is also the record's key, so
// a new street must not be another record's key; every city, state and ZIP
// seen is remembered under [CITIES] of KVT.INI for the list of remembered
// cities; a state box holding no known code turns light red.
#include "frmEdit.h"

#include "BoxColors.h"
#include "common/modCommon.h"
#include "common/modINI.h"
#include "common/modLST.h"
#include "common/modSettings.h"
#include "common/WindowHelpers.h"
#include "MainRecords.h"
#include "platform/ComboBox.h"
#include "platform/DataControl.h"
#include "platform/Recordset.h"
#include "platform/Runtime.h"
#include "platform/TextBox.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"

#include <algorithm>

namespace {

constexpr double DuplicateMessagePoints = 16;
const QString CitiesSection = QStringLiteral("CITIES");
const QString CityPrefix = QStringLiteral("CITY");

// A line break or other control character would add lines of its own to the
// settings file: such an entry is not remembered.
bool FitsOneSettingsLine(const QString& text) {
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

void frmEdit::txtStreet_Validate() {
    const QString street = UTrim(txtStreet->Text());
    if (street.isEmpty()) {
        SetEntry(*txtStreet, EditKey);
        return;
    }
    if (street == UTrim(EditKey)) return;

    // The search reads the record of the key as the file holds it now, so a
    // key another program stored meanwhile counts too.
    bool takenByAnother = false;
    try {
        SelectListings(*adoLedgerlySearch, QStringLiteral("*"), KeyCondition(street));
        vb::Recordset& search = adoLedgerlySearch->recordset();
        if (search.IsOpen() && search.RecordCount() > 0) {
            search.MoveFirst();
            search.Find(KeyCriterion(street));
            // The row's own stored key, in any case, is no duplicate: the
            // street goes back to its key.
            takenByAnother =
                !search.Eof() &&
                !(OnRecord() && search.Bookmark() == adoLedgerly->recordset().Bookmark());
        }
    } catch (const vb::VbError&) {
        // The file cannot be read now: OK's save will tell the user why.
    }
    if (!takenByAnother) {
        EditKey = street;
        return;
    }
    ShowWarning(QStringLiteral("Please enter a unique street address. ") + street +
                    QStringLiteral(" already exists in the datafile."),
                DuplicateMessagePoints);
}

// ---- The remembered cities ----

void frmEdit::RememberCity() {
    if (!txtCity->Text().trimmed().isEmpty() && IsStateCode(UTrim(txtState->Text())))
        AddCityToCombo();
}

void frmEdit::AddCityToCombo() {
    const QString entry = txtCity->Text().trimmed() + QStringLiteral(", ") +
                          UTrim(txtState->Text()) + QStringLiteral("  ") + txtZip->Text().trimmed();
    if (!FitsOneSettingsLine(entry)) return;
    if (!FileExists(IniFile)) return;
    if (INIListHasValue(IniFile, CitiesSection, CityPrefix, entry)) return;
    const qsizetype next = INIListNextFree(IniFile, CitiesSection, CityPrefix, 1);
    if (next == 0) return;
    INIWrite(IniFile, CitiesSection, CityPrefix + QString::number(next), entry);
    cboCity->Clear();
    LstFillFromINI(*cboCity, IniFile, CitiesSection, CityPrefix, -1);
}

void frmEdit::cboCity_Click() {
    const QString entry = cboCity->Text();
    if (entry.isEmpty()) return;
    // "City, ST  ZIP": each write runs the box's Change, and with it the remembering.
    SetEntry(*txtCity, ParseStr(entry, QStringLiteral("L"), QStringLiteral(",")).trimmed());
    const QString rest = ParseStr(entry, QStringLiteral("R"), QStringLiteral(",")).trimmed();
    if (rest.isEmpty()) {
        SetEntry(*txtState, QString());
        SetEntry(*txtZip, QString());
        return;
    }
    // An entry remembered before its ZIP was known ("City, ST") is all state.
    const bool withZip = rest.contains(QLatin1Char(' '));
    SetEntry(*txtState,
             withZip ? ParseStr(rest, QStringLiteral("L"), QStringLiteral(" ")).trimmed() : rest);
    SetEntry(*txtZip, withZip ? ParseStr(rest, QStringLiteral("R"), QStringLiteral(" ")).trimmed()
                              : QString());
}

// ---- Change handling ----

void frmEdit::txtCity_Change() {
    RememberCity();
}

void frmEdit::txtState_Change() {
    const QString state = txtState->Text();
    if (!state.isEmpty()) {
        const bool known = IsStateCode(state);
        txtState->setBackColor(known ? WhiteBox : LightRedBox);
        txtState->setToolTipText(known ? QString() : QStringLiteral("Invalid state abbreviation."));
    }
    RememberCity();
}

void frmEdit::txtZip_Change() {
    RememberCity();
}

void frmEdit::WireAddressEvents() {
    using vb::OnEvent;
    for (vb::TextBox* box : {txtStreet, txtCity, txtState, txtZip}) {
        OnEvent(box, &vb::TextBox::GotFocus, this, [] { SelectActiveText(); });
        OnEvent(box, &vb::TextBox::Click, this, [this] { ClearInfo(); });
    }
    OnEvent(txtStreet, &vb::TextBox::Validate, this, [this] { txtStreet_Validate(); });
    OnEvent(txtCity, &vb::TextBox::Change, this, [this] { txtCity_Change(); });
    OnEvent(txtState, &vb::TextBox::Change, this, [this] { txtState_Change(); });
    OnEvent(txtZip, &vb::TextBox::Change, this, [this] { txtZip_Change(); });
    OnEvent(cboCity, &vb::ComboBox::Click, this, [this] { cboCity_Click(); });
}
