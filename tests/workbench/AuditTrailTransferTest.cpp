// The audit-trail transfer from the main window's "A&udit Trail" button into
// a text addendum of the report open in the stand-in appraisal program,
// running as a separate process: the pages and their lines as the stand-in
// stores them, the addendum used when none is chosen, an earlier trail's
// second page, and the parts that do not arrive.

#include "ConnectedMainWindow.h"

#include "common/modSettings.h"
#include "link/frmText.h"
#include "link/modQEL.h"
#include "platform/Buttons.h"
#include "platform/DataControl.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "support/StandInQel.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

// Texts in failures as texts, line breaks shown.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << QString(text).replace("\r\n", "\\r\\n\n").toStdString() << '"';
}

using tarnwick::test::ConnectedMainWindow;
using tarnwick::test::StandInQel;
using vb::DialogScript;

namespace {

// The full path serves as the name of the report, as its entry in activeReports and as the topic
// that Pokes() expects of a poke.
const QString Smith = QStringLiteral("C:\\REPORTS\\SMITH.RPT");
// The list ends in a comma like the other form lists here. The option numbers passed to Transfer()
// reach these codes: 0 is Text, 1 is TextB, 2 is TextC and 3 is TextD.
const QString AllAddenda = QStringLiteral("1004MC,Text,TextB,TextC,TextD,TextE,");
// Twelve column names in the order of the fields of a record line. Unlike a record line, the
// header has no comma after its last name.
const QString Header =
    QStringLiteral("Addr, City, State, Zip, Orig List Dt, Orig List $, Curr List Dt, "
                   "Curr List $, Cont Dt, List Cancel Dt, Sale Dt, Sale $\r\n");

// Builds the state a StandInQel starts with: one open report, the forms it lists, texts already
// stored in it and the faults to act out. Keys of fields have the form "TextC|94|1", the same as
// the items that are poked.
QJsonObject Report(const QString& forms, const QJsonObject& fields = {},
                   const QJsonObject& faults = {}) {
    return {{"activeReports", Smith + ","},
            {"reports",
             QJsonArray{QJsonObject{{"name", Smith}, {"listForms", forms}, {"fields", fields}}}},
            {"faults", faults}};
}

// SQL for numbered rows 1 to count made by a recursive query; nothing for none.
QString Numbered(int count, const QString& insertSelect) {
    // Without this guard a count of 0 would still insert one row, because the recursive query
    // yields its first row, i = 1, before the WHERE is tested.
    if (count < 1) return {};
    // The WHERE tests the row before the one it makes, so i < 3 yields 1, 2 and 3. The text in
    // insertSelect has to read from n, and gets its semicolon here so that several results can be
    // joined.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < ") +
           QString::number(count) + QStringLiteral(") ") + insertSelect + QStringLiteral(";");
}

// Listing i ("i Listing Ln") and sale j ("j Sale St"), interleaved in key order.
QString ListingsAndSales(int listings, int sales) {
    // The number is padded to five digits so that keys sort as text in number order: '00001
    // LISTING LN', '00001 SALE ST', '00002 LISTING LN'. The rows therefore alternate, and the
    // transfer has to separate listings from sales itself. Listings carry no SALEDATE. They are
    // marked '1' and sales '3', so both marks that count are used. Prices contain the row number,
    // which makes a swapped or repeated row visible.
    return Numbered(listings,
                    "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, "
                    "ORIGLISTPRICE, LASTLISTDATE, LASTLISTPRICE, SELECTED) "
                    "SELECT printf('%05d LISTING LN', i), i || ' Listing Ln', 'Springfield', "
                    "'IL', '62701', '2024-01-02', 100000 + i, '2024-02-03', 99000, '1' FROM n") +
           Numbered(sales, "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, "
                           "ORIGLISTPRICE, LASTLISTDATE, LASTLISTPRICE, CONTRACTDATE, SALEDATE, "
                           "SELLINGPR, SELECTED) "
                           "SELECT printf('%05d SALE ST', i), i || ' Sale St', 'Springfield', "
                           "'IL', '62701', '2024-01-02', 200000, '2024-02-03', 199000, "
                           "'2024-02-15', '2024-03-01', 250000 + i, '3' FROM n");
}

// The line expected for listing i of ListingsAndSales(). Stored dates lose their leading zeros,
// and contract date, cancel date, sale date and sale price stay empty but keep their commas.
// Listing 1 has the original price 100001.
QString ListingLine(int i) {
    return QStringLiteral("%1 Listing Ln, Springfield, IL, 62701, 1/2/2024, %2, 2/3/2024, 99000, "
                          ", , , , \r\n")
        .arg(i)
        .arg(100000 + i);
}

// The line expected for sale j. The empty field between 2/15/2024 and 3/1/2024 is the cancel date,
// which the inserted sales don't have. Sale 1 has the price 250001.
QString SaleLine(int j) {
    return QStringLiteral("%1 Sale St, Springfield, IL, 62701, 1/2/2024, 200000, 2/3/2024, "
                          "199000, 2/15/2024, , 3/1/2024, %2, \r\n")
        .arg(j)
        .arg(250000 + j);
}

// Both ends are included: Listings(71, 142) is 72 lines, one full page.
QString Listings(int from, int to) {
    QString lines;
    for (int i = from; i <= to; ++i)
        lines += ListingLine(i);
    return lines;
}

QString Sales(int from, int to) {
    QString lines;
    for (int j = from; j <= to; ++j)
        lines += SaleLine(j);
    return lines;
}

class AuditTrailTransferTest : public ConnectedMainWindow {
protected:
    void SetUp() override {
        ConnectedMainWindow::SetUp();
        WriteFile("Appraise/KVT.INI", "[DIRECTORIES]\r\nAPPDIR=C:\\KVT\r\n");
        // Names by its C: path the file just written under Appraise.
        IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
    }
    void TearDown() override {
        // Put back here so that a value changed during one test doesn't carry over into the next.
        OfferQelLaunch = false;
        ConnectedMainWindow::TearDown();
    }
    // A Ledgerly of its own for each call, connected to the main window.
    void ConnectRows(const QString& sql) {
        // The counter goes up before use, giving AUDIT1.MDB, AUDIT2.MDB and so on, so a test that
        // connects once per case never adds rows to the file of the case before.
        const QString file = QStringLiteral("AUDIT%1.MDB").arg(++ledgerlies_);
        MakeLedgerly(file, sql);
        Connect(file);
        // After the connection: the sales of 3/1/2024 are within the year before it.
        EffectiveDate = vb::Date::FromYMD(2024, 6, 30);
    }

    // "A&udit Trail" clicked; in the window the user selects the option (none
    // when -1) and presses Transfer (answering the box it shows when told is
    // set), then leaves the window as it is.
    void Transfer(int option, bool told = false, const std::function<void(frmText&)>& before = {}) {
        // Cleared first, since tests call Transfer() in a loop and would otherwise read the
        // previous case's result if the window never opened.
        stayedOpen_ = false;
        bool opened = false;
        // The script is set up before the click below, because the window is driven while that
        // click is still being handled. It refers to locals of this function, so it has to run
        // before Transfer() returns.
        DialogScript::DriveForm("frmText", [&](QWidget& window) {
            auto& text = static_cast<frmText&>(window);
            opened = true;
            if (option >= 0) text.optText[option]->setValue(true);
            if (before) before(text);
            text.cmdTransfer->click();
            // Lets events queued by the click be handled before the window is asked whether it is
            // still loaded.
            QApplication::processEvents();
            stayedOpen_ = text.IsLoaded();
        });
        // The answer has to be waiting before the click, because the box comes up during it.
        if (told) DialogScript::Answer(vb::vbOK);
        // A failed ASSERT leaves only this function; the calling test goes on with stayedOpen_
        // false.
        ASSERT_TRUE(main_->cmdTransferAudit->isEnabled());
        main_->cmdTransferAudit->click();
        QApplication::processEvents();
        // Without this check a window that never came would look the same as one that closed after
        // a successful transfer.
        EXPECT_TRUE(opened);
        // Holds for a window that stayed open after Transfer too: stayedOpen_ tells of the moment
        // after the press, this line of the time when the main window's click has returned.
        EXPECT_EQ(vb::Forms::ByName("frmText"), nullptr) << "unloaded when the button is done";
    }

    // The pokes the stand-in took: "item=text" each.
    static QStringList Pokes(const StandInQel& qel) {
        // Keeps the order in which the pokes were taken, which the tests compare as well. A
        // refused poke is not in the list. The topic is checked here so that callers needn't do
        // it.
        QStringList log;
        for (const QJsonValue& poke : qel.Dump().value("pokes").toArray()) {
            EXPECT_EQ(poke["topic"].toString(), Smith);
            log << poke["item"].toString() + "=" + poke["text"].toString();
        }
        return log;
    }
    static QString Field(const StandInQel& qel, const QString& item) {
        // An item that isn't stored gives an empty text, so this can't tell a missing item from an
        // emptied one; Pokes() can.
        return qel.Dump()["reports"][0]["fields"][item].toString();
    }
    // The one message the user was shown ("" when none).
    static QString Told() {
        // Collects message boxes only, not the other kinds of dialog. Tests that ask in a loop
        // call DialogScript::Reset() after each case, so that the limit of one box applies to a
        // single case.
        QStringList boxes;
        for (const vb::ShownDialog& shown : DialogScript::Shown())
            if (shown.kind == vb::DialogKind::MessageBox) boxes << shown.text;
        EXPECT_LE(boxes.size(), 1);
        // value(0) gives an empty text when the list is empty, where at(0) would be out of range.
        return boxes.value(0);
    }

    int ledgerlies_ = 0;
    bool stayedOpen_ = false;
};

// The title poked as the transfer pokes it into an addendum, then the pages.
QStringList TitleAndPages(const QString& code, const QString& page1, const QString& page2 = {}) {
    // The title goes to the same item twice, first in mixed case and then in capitals, so the
    // capitals are what remains stored. Page 1 goes to item 10 and page 2 to item 94.
    QStringList pokes = {code + "|5|1=Market Conditions Audit Trail",
                         code + "|5|1=MARKET CONDITIONS AUDIT TRAIL", code + "|10|1=" + page1};
    // A null page2 means no poke at all, while an empty one means a poke with an empty text, which
    // clears the item. Passing "" gives the second, leaving the argument out the first.
    if (!page2.isNull()) pokes << code + "|94|1=" + page2;
    return pokes;
}

} // namespace

TEST_F(AuditTrailTransferTest, TheTrailIsPagedAt72LinesAndCutAfter144) {
    struct Case {
        const char* what;
        int listings;
        int sales;
        QString page1;
        QString page2; // null: no second page is poked
    };
    // These two lines count towards the 72, which leaves room for 70 listings on page 1.
    const QString listingsHead = QStringLiteral("Listings:\r\n") + Header;
    const Case cases[] = {
        {"70 listings fill page 1; the sales' heading opens page 2", 70, 0,
         listingsHead + Listings(1, 70), QStringLiteral("Comparables:\r\n")},
        {"69 listings: the heading never ends page 1", 69, 3, listingsHead + Listings(1, 69),
         QStringLiteral("Comparables:\r\n") + Sales(1, 3)},
        {"68 listings and 5 sales: page 1 takes the heading and the first sale", 68, 5,
         listingsHead + Listings(1, 68) + "Comparables:\r\n" + SaleLine(1), Sales(2, 5)},
        {"142 listings fill both pages; the sales are not sent", 142, 5,
         listingsHead + Listings(1, 70), Listings(71, 142)},
        {"more than 142 listings: the rest is dropped", 150, 5, listingsHead + Listings(1, 70),
         Listings(71, 142)},
        {"a short trail has no page 2", 3, 2,
         listingsHead + Listings(1, 3) + "Comparables:\r\n" + Sales(1, 2), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectRows(ListingsAndSales(c.listings, c.sales));
        StandInQel qel;
        // TextC has a text on its second page but no audit trail title, so a short trail must
        // leave that text alone while a long one overwrites it.
        ASSERT_TRUE(qel.Start(Report(AllAddenda, {{"TextC|94|1", "someone's second page"}})));
        Transfer(2);
        EXPECT_EQ(Pokes(qel), TitleAndPages("TextC", c.page1, c.page2));
        EXPECT_EQ(Field(qel, "TextC|5|1"), "MARKET CONDITIONS AUDIT TRAIL");
        // Asked only when nothing was poked there; otherwise the comparison of the pokes has
        // covered the second page.
        if (c.page2.isNull()) {
            EXPECT_EQ(Field(qel, "TextC|94|1"), "someone's second page");
        }
        EXPECT_FALSE(stayedOpen_);
        EXPECT_EQ(Told(), "");
        DialogScript::Reset();
    }
}

TEST_F(AuditTrailTransferTest, ARecordLineHoldsTwelveFieldsEachFollowedByACommaAndABlank) {
    // Two listings and two sales are to come through. '8 OLD SALE' was sold on 3/1/2022, more than
    // a year before the effective date of 6/30/2024, and the marks '2', '0' and NULL drop the
    // other four.
    ConnectRows(
        // A listing with its dates and prices missing, blanks around its texts.
        "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, ORIGLISTPRICE, "
        "LASTLISTDATE, LASTLISTPRICE, CONTRACTDATE, LISTCANCELDATE, SALEDATE, SELLINGPR, "
        "SELECTED) VALUES ('1 BARE LN', '  1 Bare Ln  ', ' Springfield ', 'IL', '62701', NULL, "
        "NULL, NULL, 0, '2024-02-01', 'soon', NULL, NULL, '3');"
        // The empty date as stored makes a listing too, whatever its sale price.
        "INSERT INTO COMPS (CENTRALKEY, ADDRESS, ORIGLISTDATE, ORIGLISTPRICE, SALEDATE, "
        "SELLINGPR, SELECTED) VALUES ('2 EMPTY SALE CT', '2 Empty Sale Ct', '2024-01-05', "
        "149999.5, '1900-01-01', 5, '1');"
        // Marks 2, 0 and none leave a record out.
        "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELECTED) VALUES ('3 MARKED TWO', '3', '2');"
        "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELECTED) VALUES ('4 MARKED ZERO', '4', '0');"
        "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELECTED) VALUES ('5 NO MARK', '5', NULL);"
        // Sales: one without a price, one rounded, one too old to count, one marked 2.
        "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, ORIGLISTPRICE, "
        "LASTLISTDATE, LASTLISTPRICE, LISTCANCELDATE, SALEDATE, SELLINGPR, SELECTED) VALUES "
        "('6 FREE SALE', '6 Free Sale', 'Dayton', 'OH', '45402', '2024-01-02', 1, "
        "'2024-01-02', 1, '2024-02-01', '2024-03-01', 0, '1'),"
        "('7 ROUND SALE', '7 Round Sale', 'Dayton', 'OH', '45402', '2024-01-02', 1, "
        "'2024-01-02', 1, NULL, '2024-03-01', 249999.6, '3'),"
        "('8 OLD SALE', '8 Old Sale', 'Dayton', 'OH', '45402', '2022-01-02', 1, "
        "'2022-01-02', 1, NULL, '2022-03-01', 90000, '3'),"
        "('9 MARKED SALE', '9 Marked Sale', 'Dayton', 'OH', '45402', '2024-01-02', 1, "
        "'2024-01-02', 1, NULL, '2024-03-01', 90000, '2');");
    StandInQel qel;
    ASSERT_TRUE(qel.Start(Report(AllAddenda)));
    Transfer(0);
    // Missing list dates print as 1/1/1900 and missing list prices as 0, but a missing or
    // unreadable later date ('soon') prints as nothing. Prices are rounded to whole dollars:
    // 149999.5 becomes 150000 and 249999.6 becomes 250000. A sale price of 0 is left empty, while
    // the listing with the empty sale date still shows its price of 5.
    EXPECT_EQ(Pokes(qel),
              TitleAndPages(
                  "Text", "Listings:\r\n" + Header +
                              "1 Bare Ln, Springfield, IL, 62701, 1/1/1900, 0, 1/1/1900, 0, "
                              "2/1/2024, , , , \r\n"
                              "2 Empty Sale Ct, , , , 1/5/2024, 150000, 1/1/1900, 0, , , , 5, \r\n"
                              "Comparables:\r\n"
                              "6 Free Sale, Dayton, OH, 45402, 1/2/2024, 1, 1/2/2024, 1, , "
                              "2/1/2024, 3/1/2024, , \r\n"
                              "7 Round Sale, Dayton, OH, 45402, 1/2/2024, 1, 1/2/2024, 1, , , "
                              "3/1/2024, 250000, \r\n"));
}

TEST_F(AuditTrailTransferTest, TheWalksHoldTheExplanationStillAndPutTheGridBack) {
    // The key beginning with 00000 sorts ahead of the numbered rows, which puts this record in row
    // 0. It makes 81 records in all.
    ConnectRows(ListingsAndSales(40, 40) +
                // Row 0: a record the explanation speaks of.
                "INSERT INTO COMPS (CENTRALKEY, ADDRESS, SELECTED) VALUES ('00000 BARE RD', "
                "'Bare Rd', '1');");
    StandInQel qel;
    ASSERT_TRUE(qel.Start(Report(AllAddenda)));
    ClickCell(0, 1);
    const QString explained = main_->lblExplanation->Caption();
    // An empty caption would be contained in any text, and the check of the captions further down
    // would then pass without proving anything.
    ASSERT_FALSE(explained.isEmpty());

    int moves = 0;
    QStringList shownMeanwhile;
    bool hourglass = true;
    // Looks at the window on each move of the record, while the transfer is running. The flag
    // starts true and one move without the wait cursor makes it false for good.
    const QMetaObject::Connection watch =
        QObject::connect(main_->adoLedgerly, &vb::DataControl::MoveComplete, [&] {
            ++moves;
            shownMeanwhile << main_->lblExplanation->Caption();
            hourglass = hourglass && QApplication::overrideCursor() &&
                        QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
    Transfer(1);
    // The handler refers to locals of this test, so it must be gone before they are; the main
    // window outlives them.
    QObject::disconnect(watch);

    // At least two walks over the 81 records, so 162 moves. This also shows that the handler ran,
    // without which the hourglass and caption checks would hold for nothing.
    EXPECT_GE(moves, 2 * 81);
    EXPECT_TRUE(hourglass);
    // The filter keeps the captions containing the explanation; equal sizes mean that no move
    // showed another one.
    EXPECT_EQ(shownMeanwhile.filter(explained).size(), shownMeanwhile.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GridRow(), 0);
    EXPECT_EQ(main_->adoLedgerly->recordset().Fields("CENTRALKEY").Value().Text(), "00000 BARE RD");
    EXPECT_EQ(main_->lblExplanation->Caption(), explained);
    // 41 listings and 40 sales with their three heading lines make 84 lines, so there is a second
    // page: two pokes for the title and one for each page.
    EXPECT_EQ(Pokes(qel).size(), 4);
}

TEST_F(AuditTrailTransferTest, WithNoAddendumChosenAddendumAIsUsedOnlyWhenItCouldBeChosen) {
    struct Case {
        const char* what;
        bool running;
        QJsonObject state;
        QStringList pokes;
        const char* told; // "" when the transfer went ahead
    };
    // The sales' heading is sent even when there are no sales to follow it.
    const QString page1 = "Listings:\r\n" + Header + Listings(1, 2) + "Comparables:\r\n";
    // Addendum A is taken when it is empty or holds an earlier trail, and is refused when it holds
    // other text or isn't in the report. TEXTB in capitals still counts as an addendum, since the
    // message then asks the user to select one.
    const Case cases[] = {
        {"A empty", true, Report(AllAddenda), TitleAndPages("Text", page1), ""},
        {"A holding an earlier trail, its second page emptied", true,
         Report(AllAddenda,
                {{"Text|5|1", "MARKET CONDITIONS AUDIT TRAIL"}, {"Text|94|1", "old lines"}}),
         TitleAndPages("Text", page1, ""), ""},
        {"A holding the appraiser's text",
         true,
         Report(AllAddenda, {{"Text|10|1", "My own comments"}}),
         {},
         "Text Addendum A of the report 'C:\\REPORTS\\SMITH.RPT' holds other information."
         "\r\n\r\nSelect the text addendum to transfer the audit trail to, then press Transfer."},
        {"no addendum A in the report",
         true,
         Report("1004MC,TEXTB,"),
         {},
         "The report 'C:\\REPORTS\\SMITH.RPT' has no Text Addendum A.\r\n\r\nSelect the text "
         "addendum to transfer the audit trail to, then press Transfer."},
        {"no other addendum either",
         true,
         Report("1004MC,"),
         {},
         "The report 'C:\\REPORTS\\SMITH.RPT' has no Text Addendum A.\r\n\r\nNo other text "
         "addendum of the report can take the audit trail either: add an empty one to the "
         "report, then open this window again."},
        {"no report found",
         false,
         {},
         {},
         "No report was found open in the appraisal program, so there is no text addendum to "
         "transfer the audit trail to.\r\n\r\nOpen a report in the appraisal program, then open "
         "this window again."},
    };
    // One Ledgerly serves all the cases, which differ only in the state of the report.
    ConnectRows(ListingsAndSales(2, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the if so that it keeps running during the transfer; in the last case
        // it is never started.
        StandInQel qel;
        if (c.running) {
            ASSERT_TRUE(qel.Start(c.state));
        }
        // A case with a message needs the box answered and expects the window to stay open, so the
        // same test of the first character decides both.
        Transfer(-1, *c.told != '\0');
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(stayedOpen_, *c.told != '\0');
        if (c.running) {
            EXPECT_EQ(Pokes(qel), c.pokes);
        }
        DialogScript::Reset();
    }
}

TEST_F(AuditTrailTransferTest, AnEarlierTrailsSecondPageIsEmptiedAndNoOtherTextIsTouched) {
    struct Case {
        const char* what;
        QJsonObject fields;
        int listings;
        QString page2; // null: "|94|1" is not poked
        const char* stored94;
    };
    // The first case has its title in other capitals than the transfer writes and is still taken
    // for an earlier trail. In the second, 75 listings put 71 to 75 and the sales' heading on page
    // 2, which replaces the old text with no separate emptying. The third has no title, so its
    // second page isn't touched.
    const Case cases[] = {
        {"an earlier trail, the new one on one page",
         {{"TextD|5|1", "Market conditions audit trail"},
          {"TextD|10|1", "Listings:"},
          {"TextD|94|1", "the end of a longer trail"}},
         3,
         QStringLiteral(""),
         ""},
        {"an earlier trail, the new one on two pages",
         {{"TextD|5|1", "MARKET CONDITIONS AUDIT TRAIL"}, {"TextD|94|1", "old"}},
         75,
         Listings(71, 75) + "Comparables:\r\n",
         ""},
        {"an addendum that held no trail",
         {{"TextD|94|1", "left alone"}},
         3,
         QString(),
         "left alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectRows(ListingsAndSales(c.listings, 0));
        StandInQel qel;
        ASSERT_TRUE(qel.Start(Report(AllAddenda, c.fields)));
        Transfer(3);
        const QStringList pokes = Pokes(qel);
        // mid(3) of a shorter list is empty, which would pass for a transfer that rightly left the
        // second page alone.
        ASSERT_GE(pokes.size(), 3);
        // The first three pokes are the two of the title and page 1; what follows can only concern
        // page 2.
        EXPECT_EQ(pokes.mid(3),
                  c.page2.isNull() ? QStringList() : QStringList{"TextD|94|1=" + c.page2});
        // An empty stored94 means that the item must hold whatever page2 says, be it new lines or
        // nothing.
        if (*c.stored94) {
            EXPECT_EQ(Field(qel, "TextD|94|1"), c.stored94);
        } else {
            EXPECT_EQ(Field(qel, "TextD|94|1"), c.page2);
        }
        EXPECT_FALSE(stayedOpen_);
    }
}

TEST_F(AuditTrailTransferTest, APartThatDoesNotArriveIsNamedAndTheWindowStaysOpen) {
    struct Case {
        const char* what;
        QJsonObject fields;
        QJsonObject faults;
        int listings;
        bool quitFirst; // the program ends before Transfer is pressed
        QStringList stored;
        QStringList toldParts;
    };
    const QString refusal = QStringLiteral("the appraisal program refused it.");
    const QJsonObject earlierTrail = {{"TextB|5|1", "Market Conditions Audit Trail"},
                                      {"TextB|94|1", "old end"}};
    const Case cases[] = {
        {"a refused page 1",
         {},
         {{"refusePokes", QJsonArray{"TextB|10|1"}}},
         3,
         false,
         {"TextB|5|1=Market Conditions Audit Trail", "TextB|5|1=MARKET CONDITIONS AUDIT TRAIL"},
         {"The transfer stopped at page 1: " + refusal, "Not sent: page 1.", "Sent: the title."}},
        {"a refused page 1 of two",
         {},
         {{"refusePokes", QJsonArray{"TextB|10|1"}}},
         80,
         false,
         {"TextB|5|1=Market Conditions Audit Trail", "TextB|5|1=MARKET CONDITIONS AUDIT TRAIL"},
         {"The transfer stopped at page 1: " + refusal, "Not sent: page 1 and page 2.",
          "Sent: the title."}},
        {"a refused title",
         {},
         {{"refusePokes", QJsonArray{"TextB|5|1"}}},
         80,
         false,
         {},
         {"The transfer stopped at the title: " + refusal,
          "Not sent: the title, page 1 and page 2."}},
        {"refusals after the title",
         {},
         {{"refusePokesAfter", 2}},
         80,
         false,
         {"TextB|5|1=Market Conditions Audit Trail", "TextB|5|1=MARKET CONDITIONS AUDIT TRAIL"},
         {"The transfer stopped at page 1: " + refusal, "Not sent: page 1 and page 2."}},
        {"a refused page 2",
         {},
         {{"refusePokes", QJsonArray{"TextB|94|1"}}},
         80,
         false,
         {"TextB|5|1=Market Conditions Audit Trail", "TextB|5|1=MARKET CONDITIONS AUDIT TRAIL",
          "TextB|10|1=Listings:\r\n" + Header + Listings(1, 70)},
         {"The transfer stopped at page 2: " + refusal, "Not sent: page 2.",
          "Sent: the title and page 1."}},
        {"the earlier trail's second page not emptied",
         earlierTrail,
         {{"refusePokes", QJsonArray{"TextB|94|1"}}},
         3,
         false,
         {"TextB|5|1=Market Conditions Audit Trail", "TextB|5|1=MARKET CONDITIONS AUDIT TRAIL",
          "TextB|10|1=Listings:\r\n" + Header + Listings(1, 3) + "Comparables:\r\n"},
         {"The transfer stopped at the empty page 2: " + refusal, "Not sent: the empty page 2.",
          "Page 2 of the addendum still holds the end of the earlier audit trail."}},
        {"the program gone",
         {},
         {},
         3,
         true,
         {},
         {"The transfer stopped at the title: the appraisal program is no longer running.",
          "Not sent: the title and page 1."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectRows(ListingsAndSales(c.listings, 0));
        StandInQel qel;
        ASSERT_TRUE(qel.Start(Report(AllAddenda, c.fields, c.faults)));
        // Starts from row 2, not the first row, so that a grid left at the top would be noticed
        // afterwards.
        ClickCell(2, 1);
        const QString key = main_->adoLedgerly->recordset().Fields("CENTRALKEY").Value().Text();
        Transfer(1, true, [&](frmText&) {
            // Ended only now, when the window has already found the report. Had it ended earlier,
            // the user would get the message that no report was found.
            if (c.quitFirst) qel.Quit();
        });
        EXPECT_TRUE(stayedOpen_);
        const QString told = Told();
        EXPECT_TRUE(told.startsWith("Not all of the audit trail reached Text Addendum B of the "
                                    "report 'C:\\REPORTS\\SMITH.RPT'."))
            << told.toStdString();
        // Parts are looked for one by one, since the message has more text around them than a case
        // lists.
        for (const QString& part : c.toldParts)
            EXPECT_TRUE(told.contains(part)) << told.toStdString();
        EXPECT_TRUE(told.endsWith("Press Transfer to try again.")) << told.toStdString();
        EXPECT_FALSE(told.contains("Run-time error"));
        if (!c.quitFirst) {
            EXPECT_EQ(Pokes(qel), c.stored);
        }
        // A failed transfer has to put the grid and the current record back just as a successful
        // one does.
        EXPECT_EQ(GridRow(), 2);
        EXPECT_EQ(main_->adoLedgerly->recordset().Fields("CENTRALKEY").Value().Text(), key);
        DialogScript::Reset();
    }
}

TEST_F(AuditTrailTransferTest, AReportTheWindowCannotReadIsNamedAndNothingOpens) {
    ConnectRows(ListingsAndSales(2, 0));
    StandInQel qel;
    // The refusal hits the request for the report's forms, which comes before the window opens,
    // and not a poke.
    ASSERT_TRUE(qel.Start(Report(AllAddenda, {}, {{"refuseRequests", QJsonArray{"ListForms"}}})));
    DialogScript::Answer(vb::vbOK);
    // Clicked directly, because Transfer() expects the window to open and would fail here.
    main_->cmdTransferAudit->click();
    QApplication::processEvents();
    EXPECT_EQ(Told(), "The report open in the appraisal program and its text addenda could not "
                      "be read: the appraisal program refused it. Nothing was sent to the "
                      "report.\r\n\r\nCheck the report in the appraisal program and try again.");
    // The error number belongs in the details of the box; the message itself gives the reason in
    // words.
    EXPECT_TRUE(DialogScript::Shown().last().details.startsWith("Error 285: "));
    EXPECT_EQ(vb::Forms::ByName("frmText"), nullptr);
    EXPECT_TRUE(Pokes(qel).isEmpty());
}
