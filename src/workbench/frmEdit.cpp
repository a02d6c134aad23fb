// The record editor's window: its controls, loading and closing, the
// effective-date box, the calendar icons, clearing by caption and the
// command buttons.
#include "frmEdit.h"

#include "BaseDateEntry.h"
#include "BoxColors.h"
#include "common/GetCalandarDate.h"
#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/modDate.h"
#include "common/modSettings.h"
#include "common/WindowHelpers.h"
#include "frmMain.h"
#include "Globals.h"
#include "MainRecords.h"
#include "Pictures.h"
#include "platform/App.h"
#include "platform/Binding.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/DataControl.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Recordset.h"
#include "platform/RichTextBox.h"
#include "platform/Runtime.h"
#include "platform/Skin.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"
#include "Validity.h"

namespace {

// Sizes are in twips and keep a margin of 120 at the right and bottom: the help panel ends at 8160
// + 4080 = 12240, the command buttons at 5460 + 420 = 5880. Moving either means changing these two
// values as well.
constexpr double ClientWidth = 12360;
constexpr double ClientHeight = 6000;
// Below the client area: controls placed here are never seen.
constexpr double Unreachable = 20000;

// The twelve boxes that Form_Load binds to the row are made here, each with its own length limit.
// The effective-date box is not bound and is made without one.
vb::TextBox* NewBox(QWidget* parent, const QString& name, int maxLength) {
    auto* box = new vb::TextBox(parent, name);
    box->setMaxLength(maxLength);
    return box;
}

// Only the look is set here; the caller places the icon, and WireEvents gives it its click.
vb::Image* NewCalendarIcon(QWidget* parent, const QString& name) {
    auto* icon = new vb::Image(parent, name);
    icon->setPicture(CalendarIcon());
    icon->setCursor(Qt::PointingHandCursor);
    return icon;
}

} // namespace

// Nothing is read from the Ledgerly yet: the two data controls stay without records until
// Form_Load and the street check select some. Build must run before WireEvents, which takes the
// control pointers and baseDate_ as Build left them.
frmEdit::frmEdit()
    : vb::Form(QStringLiteral("frmEdit")),
      adoLedgerly(new vb::DataControl(Client(), QStringLiteral("adoLedgerly"))),
      adoLedgerlySearch(new vb::DataControl(Client(), QStringLiteral("adoLedgerlySearch"))) {
    setCaption(QStringLiteral("Edit"));
    SetClientSize(ClientWidth, ClientHeight);
    adoLedgerly->hide();
    adoLedgerlySearch->hide();
    Build();
    WireEvents();
}

// Most control pointers have no initial value in the class, so none may be used before this has
// run. Children are placed relative to their own frame, not to the window.
void frmEdit::Build() {
    lblBaseDate = new vb::Label(Client(), QStringLiteral("lblBaseDate"),
                                QStringLiteral("Effective Appraisal Date"));
    vb::PlaceTwips(lblBaseDate, 120, 120, 2400, 240);
    txtBaseDate = new vb::TextBox(Client(), QStringLiteral("txtBaseDate"));
    vb::PlaceTwips(txtBaseDate, 120, 390, 1500, 330);
    imaBaseDateCal = NewCalendarIcon(Client(), QStringLiteral("imaBaseDateCal"));
    vb::PlaceTwips(imaBaseDateCal, 1680, 390, 330, 330);
    // This box shares the rectangle of txtBaseDate, so only one of the two can be visible. Even
    // while hidden it works: a date put into it reaches txtBaseDate through cboBaseDate_Change.
    cboBaseDate = new vb::ComboBox(Client(), QStringLiteral("cboBaseDate"));
    cboBaseDate->setEditable(true);
    vb::PlaceTwips(cboBaseDate, 120, 390, 1500, 330);
    cboBaseDate->hide();
    // The entry object works on txtBaseDate, which must therefore exist by now. WireEvents passes
    // it the box's changes, its validation and the icon's click, and it calls ApplyBaseDate back.
    baseDate_ = new BaseDateEntry(
        *txtBaseDate, [this] { ApplyBaseDate(); }, BaseDateEntry::OnCommit::KeepAsTyped);

    BuildAddress();
    BuildValues();

    rtxtInfo = new vb::RichTextBox(Client(), QStringLiteral("rtxtInfo"));
    vb::PlaceTwips(rtxtInfo, 8160, 840, 4080, 4440);
    rtxtInfo->setBackColor(NeutralPanel);

    cmdUseOrig = new vb::CommandButton(Client(), QStringLiteral("cmdUseOrig"),
                                       QStringLiteral("&Use Orig. Date/Price"));
    vb::PlaceTwips(cmdUseOrig, 120, 5460, 2640, 420);
    cmdOK = new vb::CommandButton(Client(), QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    vb::PlaceTwips(cmdOK, 9600, 5460, 1200, 420);
    cmdCancel =
        new vb::CommandButton(Client(), QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    vb::PlaceTwips(cmdCancel, 11040, 5460, 1200, 420);
    Command1 = new vb::CommandButton(Client(), QStringLiteral("Command1"), QStringLiteral("+"));
    vb::PlaceTwips(Command1, 8160, Unreachable, 375, 375);
    Command1->hide();
    Command2 = new vb::CommandButton(Client(), QStringLiteral("Command2"), QStringLiteral("-"));
    vb::PlaceTwips(Command2, 8640, Unreachable, 375, 375);
    Command2->hide();
    // Enter acts as OK and Esc as Cancel, so both buttons have to be made before this point.
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);

    // The order in which Tab walks the window.
    const QList<QWidget*> order = {
        txtBaseDate,     txtStreet,        txtCity,         cboCity,
        txtState,        txtZip,           txtOrigListDate, txtOrigListPrice,
        txtCurrListDate, txtCurrListPrice, txtContractDate, txtListCancelDate,
        txtSaleDate,     txtSellingPr,     rtxtInfo,        cmdUseOrig,
        cmdOK,           cmdCancel};
    // Each step links one control to the one before it, which is why the count starts at 1: the 18
    // controls need 17 links. A new control must be put into the list at its place, or Tab reaches
    // it out of turn.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmEdit::BuildAddress() {
    fraAddress = new vb::Frame(Client(), QStringLiteral("fraAddress"), QStringLiteral("Address"));
    vb::PlaceTwips(fraAddress, 120, 840, 7920, 1560);
    lblStreet = new vb::Label(fraAddress, QStringLiteral("lblStreet"), QStringLiteral("Street"));
    vb::PlaceTwips(lblStreet, 120, 330, 720, 240);
    txtStreet = NewBox(fraAddress, QStringLiteral("txtStreet"), 35);
    vb::PlaceTwips(txtStreet, 900, 300, 6840, 330);
    lblCity = new vb::Label(fraAddress, QStringLiteral("lblCity"), QStringLiteral("City"));
    vb::PlaceTwips(lblCity, 120, 720, 720, 240);
    txtCity = NewBox(fraAddress, QStringLiteral("txtCity"), 20);
    vb::PlaceTwips(txtCity, 900, 690, 4320, 330);
    cboCity = new vb::ComboBox(fraAddress, QStringLiteral("cboCity"));
    vb::PlaceTwips(cboCity, 900, 1080, 4320, 330);
    // Form_Load shows the list again when the command line holds the "/V" switch. Its place below
    // the city box is kept free for that.
    cboCity->hide();
    lblState = new vb::Label(fraAddress, QStringLiteral("lblState"), QStringLiteral("State"));
    vb::PlaceTwips(lblState, 5400, 720, 600, 240);
    txtState = NewBox(fraAddress, QStringLiteral("txtState"), 2);
    vb::PlaceTwips(txtState, 6000, 690, 600, 330);
    lblZip = new vb::Label(fraAddress, QStringLiteral("lblZip"), QStringLiteral("Zip"));
    vb::PlaceTwips(lblZip, 5400, 1110, 600, 240);
    txtZip = NewBox(fraAddress, QStringLiteral("txtZip"), 10);
    vb::PlaceTwips(txtZip, 6000, 1080, 1740, 330);
}

// Four frames of 3780 by 1200 stand in two columns and two rows with gaps of 120: the second
// column starts at 120 + 3780 + 120 = 4020, the second row at 120 + 1200 + 120 = 1440. The outer
// frame's 7920 by 2760 follows from the same sums.
void frmEdit::BuildValues() {
    fraNonAddrFields1 = new vb::Frame(Client(), QStringLiteral("fraNonAddrFields1"), QString());
    vb::PlaceTwips(fraNonAddrFields1, 120, 2520, 7920, 2760);

    // One value frame: two rows of a caption and a box, a calendar icon beside
    // the first box when it holds a date.
    struct Row {
        // A reference to the form's own pointer member: buildFrame creates the control and stores
        // it there. Copying a Row copies only the reference, so the copies still fill the same
        // member.
        vb::Label*& label;
        const char* labelName;
        const char* caption;
        vb::TextBox*& box;
        const char* boxName;
        bool price;
    };
    // Passing a null icon would give a frame without a calendar. The icon always belongs to the
    // first row, so a second date in a frame needs one made separately.
    auto buildFrame = [this](vb::Frame*& frame, const char* name, const char* caption, double left,
                             double top, Row first, Row second, vb::Image** icon,
                             const char* iconName) {
        frame = new vb::Frame(fraNonAddrFields1, QLatin1String(name), QLatin1String(caption));
        vb::PlaceTwips(frame, left, top, 3780, 1200);
        double rowTop = 360;
        for (const Row& row : {first, second}) {
            row.label =
                new vb::Label(frame, QLatin1String(row.labelName), QLatin1String(row.caption));
            vb::PlaceTwips(row.label, 120, rowTop + 30, 1920, 240);
            // Ten characters hold a full date such as 01/01/1900. The same limit applies to the
            // prices.
            row.box = NewBox(frame, QLatin1String(row.boxName), 10);
            if (row.price) row.box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            vb::PlaceTwips(row.box, 2100, rowTop, 1140, 330);
            // The start value 360 marks the first row; the second is at 360 + 390 = 750. If the
            // start of rowTop changes, this test must change with it, or no icon is made and its
            // pointer stays unset.
            if (icon && rowTop == 360) {
                *icon = NewCalendarIcon(frame, QLatin1String(iconName));
                vb::PlaceTwips(*icon, 3300, rowTop, 330, 330);
            }
            rowTop += 390;
        }
    };
    buildFrame(
        fraOrigList, "fraOrigList", "Original List", 120, 120,
        {lblOrigListDate, "lblOrigListDate", "Date", txtOrigListDate, "txtOrigListDate", false},
        {lblOrigListPrice, "lblOrigListPrice", "Price", txtOrigListPrice, "txtOrigListPrice", true},
        &imaOrigListDate, "imaOrigListDate");
    buildFrame(fraCurrList, "fraCurrList", "Current List", 4020, 120,
               {lblCurrentListDate, "lblCurrentListDate", "Date", txtCurrListDate,
                "txtCurrListDate", false},
               {lblCurrentListPrice, "lblCurrentListPrice", "Price", txtCurrListPrice,
                "txtCurrListPrice", true},
               &imaCurrListDate, "imaCurrListDate");
    buildFrame(fraOptionalDates, "fraOptionalDates", "Optional Dates", 120, 1440,
               {lblContractDate, "lblContractDate", "Contract Date", txtContractDate,
                "txtContractDate", false},
               {lblListCancelDate, "lblListCancelDate", "Listing Cancel Date", txtListCancelDate,
                "txtListCancelDate", false},
               &imaContractDate, "imaContractDate");
    // The list-cancel date has its own icon on the second row.
    imaListCancelDate = NewCalendarIcon(fraOptionalDates, QStringLiteral("imaListCancelDate"));
    // The numbers repeat buildFrame's layout: 3300 is its icon column and 750 the top of its
    // second row. They have to follow any change made there.
    vb::PlaceTwips(imaListCancelDate, 3300, 750, 330, 330);
    buildFrame(fraSale, "fraSale", "Sale", 4020, 1440,
               {lblSaleDate, "lblSaleDate", "Date", txtSaleDate, "txtSaleDate", false},
               {lblSalePrice, "lblSalePrice", "Price", txtSellingPr, "txtSellingPr", true},
               &imaSaleDate, "imaSaleDate");
}

// Runs once, from the constructor, after Build. The handlers of the value and address boxes are
// connected by the two calls at the end.
void frmEdit::WireEvents() {
    using vb::OnEvent;
    OnEvent(cboBaseDate, &vb::ComboBox::Change, this, [this] { cboBaseDate_Change(); });
    OnEvent(cboBaseDate, &vb::ComboBox::Validate, this, [this] { cboBaseDate_Validate(); });
    OnEvent(cboBaseDate, &vb::ComboBox::GotFocus, this, [] { SelectActiveText(); });
    // The three events of this box go to different places: changes and validation to the entry
    // object, the focus to the form, which empties the help panel.
    OnEvent(txtBaseDate, &vb::TextBox::Change, this, [this] { baseDate_->Changed(); });
    OnEvent(txtBaseDate, &vb::TextBox::Validate, this, [this] { baseDate_->Commit(); });
    OnEvent(txtBaseDate, &vb::TextBox::GotFocus, this, [this] { txtBaseDate_GotFocus(); });
    // FocusBox is not changed here, so after the pick the focus goes to whichever box it already
    // names, not back to the effective date.
    OnEvent(imaBaseDateCal, &vb::Image::Click, this, [this] {
        baseDate_->PickFromCalendar();
        AfterPicker();
    });

    // Only the middle of the prompt; PickValueDate adds the original listing date behind it. The
    // handlers capture the text by value because they run long after this function has returned.
    const QString validOriginal = QStringLiteral(" must be on or after ");
    // Both prompts are the same text, which tells PickValueDate to add no limit: the original date
    // cannot be limited by itself.
    OnEvent(imaOrigListDate, &vb::Image::Click, this, [this] {
        PickValueDate(*txtOrigListDate, *txtOrigListPrice, QStringLiteral("Original Listing Date:"),
                      QStringLiteral("Original Listing Date:"));
    });
    OnEvent(imaCurrListDate, &vb::Image::Click, this, [this, validOriginal] {
        PickValueDate(*txtCurrListDate, *txtCurrListPrice,
                      QStringLiteral("Current Listing Date") + validOriginal,
                      QStringLiteral("Current Listing Date:"));
    });
    // The second box given is where the focus goes after the pick. From here the icons lead on
    // from contract date to cancel date, sale date and selling price.
    OnEvent(imaContractDate, &vb::Image::Click, this, [this, validOriginal] {
        PickValueDate(*txtContractDate, *txtListCancelDate,
                      QStringLiteral("Contract Date") + validOriginal,
                      QStringLiteral("Contract Date:"));
    });
    OnEvent(imaListCancelDate, &vb::Image::Click, this, [this, validOriginal] {
        PickValueDate(*txtListCancelDate, *txtSaleDate,
                      QStringLiteral("Listing Cancel Date") + validOriginal,
                      QStringLiteral("Listing Cancel Date:"));
    });
    OnEvent(imaSaleDate, &vb::Image::Click, this, [this, validOriginal] {
        PickValueDate(*txtSaleDate, *txtSellingPr, QStringLiteral("Sale Date") + validOriginal,
                      QStringLiteral("Sale Date:"));
    });

    const std::pair<vb::Label*, vb::TextBox*> captions[] = {{lblOrigListDate, txtOrigListDate},
                                                            {lblOrigListPrice, txtOrigListPrice},
                                                            {lblCurrentListDate, txtCurrListDate},
                                                            {lblCurrentListPrice, txtCurrListPrice},
                                                            {lblContractDate, txtContractDate},
                                                            {lblListCancelDate, txtListCancelDate},
                                                            {lblSaleDate, txtSaleDate},
                                                            {lblSalePrice, txtSellingPr}};
    // The handler keeps its own copy of the box pointer, as the array it comes from is gone when
    // this function ends. The pair's name cannot be captured plainly in every C++ standard, hence
    // "box = box".
    for (const auto& [label, box] : captions)
        OnEvent(label, &vb::Label::DblClick, this, [this, box = box] { ClearField(*box); });
    OnEvent(lblCurrentListDate, &vb::Label::Click, this, [this] { ClearField(*txtCurrListDate); });
    OnEvent(fraNonAddrFields1, &vb::Frame::DblClick, this,
            [this] { fraNonAddrFields1_DblClick(); });

    OnEvent(cmdUseOrig, &vb::CommandButton::Click, this, [this] { cmdUseOrig_Click(); });
    OnEvent(cmdOK, &vb::CommandButton::Click, this, [this] { cmdOK_Click(); });
    OnEvent(cmdCancel, &vb::CommandButton::Click, this, [this] { cmdCancel_Click(); });
    OnEvent(Command1, &vb::CommandButton::Click, this,
            [this] { rtxtInfo->setHeight(rtxtInfo->Height() + 20); });
    OnEvent(Command2, &vb::CommandButton::Click, this,
            [this] { rtxtInfo->setHeight(rtxtInfo->Height() - 20); });

    WireValueEvents();
    WireAddressEvents();
}

// ---- Loading and closing ----

void frmEdit::Form_Load() {
    // When the skin file cannot be loaded, the window simply keeps its unskinned look.
    vb::Skin skin;
    if (skin.LoadSkin(vb::Skin::ProgramSkinFile())) skin.ApplyWindow(this);
    // Over the main window, where the user's eyes are.
    if (frmMain* main = vb::Forms::Find<frmMain>(); main && main->isVisible()) {
        // The rectangle is a copy: its centre is moved onto that of the main window, and only the
        // resulting corner is applied, so the size stays as it was.
        QRect place = geometry();
        place.moveCenter(main->geometry().center());
        move(place.topLeft());
    }
    if (UTrim(vb::App::Command()).contains(QLatin1String("/V"))) cboCity->show();
    // The first activation puts the cursor here. Later the calendar handlers name another box
    // before they call Form_Activate.
    FocusBox = txtOrigListDate;

    // The boxes show the fields of the current row from the first connection on.
    const std::pair<vb::TextBox*, const char*> bound[] = {{txtStreet, "ADDRESS"},
                                                          {txtCity, "CITY"},
                                                          {txtState, "ST"},
                                                          {txtZip, "ZIP"},
                                                          {txtOrigListDate, "ORIGLISTDATE"},
                                                          {txtOrigListPrice, "ORIGLISTPRICE"},
                                                          {txtCurrListDate, "LASTLISTDATE"},
                                                          {txtCurrListPrice, "LASTLISTPRICE"},
                                                          {txtContractDate, "CONTRACTDATE"},
                                                          {txtListCancelDate, "LISTCANCELDATE"},
                                                          {txtSaleDate, "SALEDATE"},
                                                          {txtSellingPr, "SELLINGPR"}};
    for (const auto& [box, field] : bound)
        vb::Bind(box, adoLedgerly, QLatin1String(field));

    // Only the record in work is read (without a key, the first in key order):
    // a Ledgerly may hold 100,000 of them. The search for another record's
    // key reads its one record when the street check needs it.
    SelectListings(*adoLedgerly, QStringLiteral("*"),
                   CurrentKey.isEmpty() ? QStringLiteral("ORDER BY CENTRALKEY LIMIT 1")
                                        : KeyCondition(CurrentKey));

    vb::Recordset& set = adoLedgerly->recordset();
    // Moving to the first row needs a row to move to, so an empty result skips this. The search
    // then starts at the top; if it finds nothing, OnRecord is expected to answer false below.
    if (set.RecordCount() > 0) {
        set.MoveFirst();
        if (!CurrentKey.isEmpty()) set.Find(KeyCriterion(CurrentKey));
    }
    // Without a key an empty Ledgerly brings no message. OnRecord is false then too, so calendar
    // picks and clearing still do nothing.
    if (!CurrentKey.isEmpty() && !OnRecord()) ShowRecordMissing();
    // Has to follow the selection above, since it is the filling of the bound boxes that brings in
    // the defaults.
    HideDefaults();
    // Also fills the visible txtBaseDate, by way of cboBaseDate_Change.
    cboBaseDate->setText(vb::ShortDate(EffectiveDate));
    // Starts as the stored key. The street check replaces it when the user enters a free street,
    // and puts it back into the street box when that is left empty.
    EditKey = adogetfield(*adoLedgerly, QStringLiteral("CENTRALKEY"));
}

// Called by the window's activation and directly by AfterPicker, so the two remembered original
// values are also renewed after a calendar pick.
void frmEdit::Form_Activate() {
    if (FocusBox) FocusBox->SetFocus();
    ActivatedOrigListDate = txtOrigListDate->Text();
    ActivatedOrigListPrice = txtOrigListPrice->Text();
    if (FocusBox) FocusBox->SetFocus();
}

// The unload mode is ignored: whatever raises this event, the typed entries are saved first.
// Cancel therefore has to drop them before it unloads.
void frmEdit::Form_QueryUnload(int& cancel, int) {
    // The close box keeps what was typed (without OK's placeholders and key
    // change); when that cannot be stored the editor stays open.
    if (!SaveTyped()) cancel = 1;
}

// The main window gets the text of the hidden cboBaseDate, not that of txtBaseDate. A text that is
// no valid date leaves the main window's box as it is.
void frmEdit::Form_Unload(int&) {
    RefreshMainData();
    QString opened = cboBaseDate->Text();
    if (IsValidDate(opened)) {
        if (frmMain* main = vb::Forms::Find<frmMain>()) main->cboBaseDate->setText(opened);
    }
    SaveFormPosition(*this);
}

void frmEdit::HideDefaults() {
    for (vb::TextBox* date :
         {txtOrigListDate, txtCurrListDate, txtSaleDate, txtContractDate, txtListCancelDate}) {
        vb::Date day;
        // The text is parsed and written out again before the comparison, so another spelling of
        // the day counts too: 1/1/1900 becomes 01/01/1900 and is blanked. The box is set without
        // MarkEntry, because hiding a default is not the user's entry.
        if (vb::TryParseDate(date->Text(), day) &&
            vb::FormatDate(day, QStringLiteral("MM/DD/YYYY")) == QLatin1String("01/01/1900"))
            date->setText(QString());
    }
    // Only the exact text "0" is blanked; a price such as "0.00" stays visible.
    for (vb::TextBox* price : {txtOrigListPrice, txtCurrListPrice, txtSellingPr})
        if (price->Text() == QLatin1String("0")) price->setText(QString());
}

// For the key 12 O'HARA ST the result is WHERE CENTRALKEY = '12 O''HARA ST'. Without the doubling
// the quote in the name would end the literal early and break the query.
QString frmEdit::KeyCondition(const QString& key) {
    // A literal of the key, its quotes doubled; the key column compares without regard to case.
    return QStringLiteral("WHERE CENTRALKEY = '") + DoubleUp(key, QStringLiteral("'")) +
           QStringLiteral("'");
}

// The set is asked for its position only when it is open. Whatever writes into a bound box for the
// user checks this first, so that nothing is stored without a row.
bool frmEdit::OnRecord() {
    const vb::Recordset& set = adoLedgerly->recordset();
    return set.IsOpen() && set.CurrentIndex() >= 0;
}

void frmEdit::ShowRecordMissing() {
    // The record was deleted or renamed since the main window read it: there
    // is nothing to edit, and nothing may be stored into another row.
    for (vb::TextBox* box :
         {txtStreet, txtCity, txtState, txtZip, txtOrigListDate, txtOrigListPrice, txtCurrListDate,
          txtCurrListPrice, txtContractDate, txtListCancelDate, txtSaleDate, txtSellingPr})
        box->setReadOnly(true);
    // Read-only boxes stop typing only. Writes made by code are held back by the OnRecord test in
    // SetEntry and PickValueDate.
    cmdUseOrig->setEnabled(false);
    recordMissing_ = true;
    ShowWarning(QStringLiteral("The record '") + CurrentKey +
                QStringLiteral("' is no longer in the Ledgerly '") + CkRSlash(CurrDataDir) +
                CurrLedgerly +
                QStringLiteral("'. Another program may have deleted or renamed it. "
                               "Nothing can be edited here: press Cancel to go back."));
}

// A size of 0 leaves the font size alone, as for the missing record; the duplicate-street message
// asks for 16 points.
void frmEdit::ShowWarning(const QString& text, double points) {
    // The whole text is formatted through the selection.
    rtxtInfo->setText(text);
    // The format calls below act on the selection, so it has to be set first. Its length is read
    // back from the box, so that it fits the text the control really holds.
    rtxtInfo->setSelStart(0);
    rtxtInfo->setSelLength(static_cast<int>(rtxtInfo->Text().size()));
    rtxtInfo->setSelBold(true);
    if (points > 0) rtxtInfo->setSelFontSize(points);
    rtxtInfo->setSelColor(vb::vbRed);
}

// ---- The effective appraisal date ----

void frmEdit::cboBaseDate_Change() {
    // Text that is not yet a date, such as a half-typed one, leaves txtBaseDate at its last value.
    const QString text = cboBaseDate->Text();
    if (IsDate(text)) txtBaseDate->setText(text);
}

void frmEdit::cboBaseDate_Validate() {
    QString text = cboBaseDate->Text();
    // Rewrites the date in the short form; anything that is no date stays as typed.
    if (IsDate(text)) cboBaseDate->setText(vb::ShortDate(ConvDate(text)));
}

void frmEdit::txtBaseDate_GotFocus() {
    ClearInfo();
}

void frmEdit::ApplyBaseDate() {
    // Called back by the entry object of the effective date. The validity check comes first, then
    // the count is shown, and last the editor's own values are rechecked.
    QString mode = QStringLiteral("M");
    bool wholeTable = true;
    CheckValidity(mode, wholeTable);
    ShowValidCount();
    RecheckValues();
}

// ---- Calendars and clearing ----

void frmEdit::PickValueDate(vb::TextBox& dateBox, vb::TextBox& next, const QString& promptValid,
                            const QString& promptOtherwise) {
    if (!OnRecord()) return;
    // Set before the picker opens, because AfterPicker sends the focus to this box.
    FocusBox = &next;
    QString original = txtOrigListDate->Text();
    // The longer prompt is used only when there is a valid original date to name. With 03/01/2020
    // in that box, the sale icon asks "Sale Date must be on or after 03/01/2020"; with none, "Sale
    // Date:".
    const QString prompt = IsValidDate(original) && promptValid != promptOtherwise
                               ? promptValid + txtOrigListDate->Text()
                               : promptOtherwise;
    // Kept for comparison: a picker closed without a change, or the same date picked again, does
    // not mark the row as edited.
    const QString before = dateBox.Text();
    GetCalandarDate(dateBox, prompt);
    // The picked date is the user's entry.
    if (dateBox.Text() != before) MarkEntry(dateBox);
    AfterPicker();
}

void frmEdit::AfterPicker() {
    // The window becomes active again once the picker's click has ended: the
    // focus goes on to FocusBox, after the picker put it into the date box.
    Form_Activate();
}

// The box gets the focus even when there was nothing to clear, ready for a new value.
void frmEdit::ClearField(vb::TextBox& box) {
    SetEntry(box, QString());
    box.SetFocus();
}

// Clears all eight dates and prices at once without asking, and leaves the focus where it is. The
// row in the file changes only when the editor saves.
void frmEdit::fraNonAddrFields1_DblClick() {
    for (vb::TextBox* box : {txtOrigListDate, txtOrigListPrice, txtCurrListDate, txtCurrListPrice,
                             txtContractDate, txtListCancelDate, txtSaleDate, txtSellingPr})
        SetEntry(*box, QString());
}

void frmEdit::SetEntry(vb::TextBox& box, const QString& text) {
    // An equal text is no entry: the row is not marked, and the box's Change handler does not run.
    if (!OnRecord() || box.Text() == text) return;
    box.setText(text);
    MarkEntry(box);
}

// Marks the binding, not the box, so a box without a binding is passed over.
void frmEdit::MarkEntry(vb::TextBox& box) {
    if (vb::Binding* binding = vb::BindingOf(&box)) binding->setDataChanged(true);
}

void frmEdit::ClearInfo() {
    if (recordMissing_) return;
    rtxtInfo->setText(QString());
    // The panel may still have the colour of the value box it last described, so the colour is
    // reset along with the text.
    rtxtInfo->setBackColor(NeutralPanel);
}

// ---- Command buttons ----

void frmEdit::cmdUseOrig_Click() {
    // Blanks are copied too: an empty original date or price empties the current one. Values that
    // already agree are not marked as changed.
    SetEntry(*txtCurrListDate, txtOrigListDate->Text());
    SetEntry(*txtCurrListPrice, txtOrigListPrice->Text());
}

void frmEdit::cmdOK_Click() {
    // After a failed save the editor stays open, so the user can correct the entry or cancel.
    if (!SaveWithPlaceholders()) return;
    Unload();
}

void frmEdit::cmdCancel_Click() {
    vb::Recordset& set = adoLedgerly->recordset();
    // The pending edit is dropped before Unload, because Form_QueryUnload saves the entries it
    // finds and would otherwise store what the user has just cancelled. With no record or no edit
    // under way there is nothing to drop.
    if (OnRecord() && set.EditMode() != vb::adEditNone) set.CancelUpdate();
    Unload();
}
