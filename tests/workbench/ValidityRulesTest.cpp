// The record validity rules: the two text tests, the eight field tests and
// the seven rules on rows of a small Ledgerly, against an effective date of
// 6/15/2024.

#include "ConnectedMainWindow.h"
#include "ListingRows.h"

#include "common/modDate.h"
#include "platform/DataControl.h"
#include "platform/Recordset.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"
#include "workbench/Validity.h"

using tarnwick::test::ConnectedMainWindow;
using tarnwick::test::FieldValues;
using tarnwick::test::ListingSql;

namespace {

// Checks the record rules against a table of listings, where a case names the fields it changes in
// an otherwise valid listing and the answers it expects. The main test writes one row for a case,
// makes that row current and asks the eight field tests, IsValidRecord and IsSaleWithinYear about
// it. These functions take the data control and judge its current record, so the position must be
// set before they are called. The three answers are held apart because they can differ: a listing
// with only a cancel date is valid but has no sale within the year. Two further tests cover the
// marks code and the text tests, the latter without a Ledgerly.
struct RuleCase {
    const char* what;
    FieldValues changes;
    const char* passing; // the field tests that pass, in the order OLD OLP CLD CLP CD LCD SD SP
    bool valid;
    bool saleWithinYear;
};

// The order of the cases gives the rows their keys and positions. Most limits are tried from both
// sides: with the effective date at 6/15/2024, a sale on 6/16/2023 is 365 days old and counts, one
// on 6/15/2023 is 366 days old, as 2/29/2024 lies between, and does not. A date is compared only
// with dates that pass their own test, so an original list date of 6/16/2024 fails alone and does
// not take the current one with it.
const RuleCase RuleCases[] = {
    {"the valid listing", {}, "OLD OLP CLD CLP SD SP", true, true},
    {"dates on the effective date",
     {{"ORIGLISTDATE", "'2024-06-15'"},
      {"LASTLISTDATE", "'2024-06-15'"},
      {"SALEDATE", "'2024-06-15'"}},
     "OLD OLP CLD CLP SD SP",
     true,
     true},
    {"original list date a day after the effective date: the current one is not compared with it",
     {{"ORIGLISTDATE", "'2024-06-16'"}},
     "OLP CLD CLP SD SP",
     false,
     true},
    {"current list date equal to the original",
     {{"LASTLISTDATE", "'2024-01-10'"}},
     "OLD OLP CLD CLP SD SP",
     true,
     true},
    {"current list date a day before the original",
     {{"LASTLISTDATE", "'2024-01-09'"}},
     "OLD OLP CLP SD SP",
     false,
     true},
    {"contract date after the effective date does not spoil a sale",
     {{"CONTRACTDATE", "'2024-06-20'"}},
     "OLD OLP CLD CLP SD SP",
     true,
     true},
    {"original list date of 01/01/1900",
     {{"ORIGLISTDATE", "'1900-01-01'"}},
     "OLP CLD CLP SD SP",
     false,
     true},
    {"original list date Null", {{"ORIGLISTDATE", "NULL"}}, "OLP CLD CLP SD SP", false, true},
    // The date type's zero is no date, before any pass has stored the empty date in its place.
    {"original list date of 12/30/1899",
     {{"ORIGLISTDATE", "'1899-12-30'"}},
     "OLP CLD CLP SD SP",
     false,
     true},
    {"sale date of 12/30/1899 on a listing never sold",
     {{"SALEDATE", "'1899-12-30'"}, {"SELLINGPR", "NULL"}},
     "OLD OLP CLD CLP",
     true,
     false},
    {"original list date with a time of day",
     {{"ORIGLISTDATE", "'2024-01-10 13:05:00'"}},
     "OLP CLD CLP SD SP",
     false,
     true},
    {"original list price 0", {{"ORIGLISTPRICE", "0"}}, "OLD CLD CLP SD SP", false, true},
    {"original list price 0.4 rounds to 0",
     {{"ORIGLISTPRICE", "0.4"}},
     "OLD CLD CLP SD SP",
     false,
     true},
    {"original list price 1", {{"ORIGLISTPRICE", "1"}}, "OLD OLP CLD CLP SD SP", true, true},
    {"current list price Null", {{"LASTLISTPRICE", "NULL"}}, "OLD OLP CLD SD SP", false, true},
    {"sale 365 days before the effective date",
     {{"ORIGLISTDATE", "'2023-01-10'"},
      {"LASTLISTDATE", "'2023-02-01'"},
      {"SALEDATE", "'2023-06-16'"}},
     "OLD OLP CLD CLP SD SP",
     true,
     true},
    {"sale 366 days before the effective date",
     {{"ORIGLISTDATE", "'2023-01-10'"},
      {"LASTLISTDATE", "'2023-02-01'"},
      {"SALEDATE", "'2023-06-15'"}},
     "OLD OLP CLD CLP SD SP",
     false,
     false},
    {"sale date without a sale price", {{"SELLINGPR", "NULL"}}, "OLD OLP CLD CLP SD", false, true},
    {"sale price without a sale or contract date",
     {{"SALEDATE", "'1900-01-01'"}},
     "OLD OLP CLD CLP SP",
     false,
     false},
    {"sale price with only a contract date",
     {{"SALEDATE", "NULL"}, {"CONTRACTDATE", "'2024-03-01'"}},
     "OLD OLP CLD CLP CD SP",
     true,
     false},
    {"cancel date alone",
     {{"LISTCANCELDATE", "'2024-03-15'"}, {"SALEDATE", "'1900-01-01'"}, {"SELLINGPR", "0"}},
     "OLD OLP CLD CLP LCD",
     true,
     false},
    {"cancel date with a contract date",
     {{"LISTCANCELDATE", "'2024-03-15'"},
      {"CONTRACTDATE", "'2024-03-01'"},
      {"SALEDATE", "'1900-01-01'"},
      {"SELLINGPR", "0"}},
     "OLD OLP CLD CLP CD LCD",
     false,
     false},
    {"cancel date with a sale",
     {{"LISTCANCELDATE", "'2024-03-15'"}},
     "OLD OLP CLD CLP LCD SD SP",
     false,
     true},
    {"cancel date with a contract date and a sale price",
     {{"LISTCANCELDATE", "'2024-03-15'"},
      {"SALEDATE", "'1900-01-01'"},
      {"CONTRACTDATE", "'2024-03-01'"}},
     "OLD OLP CLD CLP CD LCD SP",
     false,
     false},
    {"cancel date before the current list date does not count",
     {{"LISTCANCELDATE", "'2024-01-20'"}},
     "OLD OLP CLD CLP SD SP",
     true,
     true},
    {"sale date after the effective date",
     {{"SALEDATE", "'2024-06-16'"}},
     "OLD OLP CLD CLP SP",
     false,
     false},
    {"sale date before a passing current list date",
     {{"SALEDATE", "'2024-01-20'"}},
     "OLD OLP CLD CLP SP",
     false,
     false},
    {"sale date before a passing contract date",
     {{"CONTRACTDATE", "'2024-04-02'"}},
     "OLD OLP CLD CLP CD SP",
     false,
     false},
    {"sale date not compared with the cancel date",
     {{"LISTCANCELDATE", "'2024-05-01'"}, {"SELLINGPR", "NULL"}, {"SALEDATE", "'1900-01-01'"}},
     "OLD OLP CLD CLP LCD",
     true,
     false},
};

class ValidityRulesTest : public ConnectedMainWindow {
protected:
    void SetUp() override {
        ConnectedMainWindow::SetUp();
        // The dates in the table are chosen around this day; moving it would change the expected
        // answers.
        EffectiveDate = vb::Date::FromYMD(2024, 6, 15);
    }
    vb::DataControl& Control() { return *main_->adoLedgerly; }
    // Gives the names of the passing field tests for the current record as one string, so that a
    // failed comparison shows at once which tests differ. If none passes, the string is empty.
    QString Passing() {
        // The order here must be that of the passing strings in RuleCases, because the joined text
        // is compared as a whole.
        const std::pair<const char*, bool (*)(vb::DataControl&)> tests[] = {
            {"OLD", RecValidOLD}, {"OLP", RecValidOLP}, {"CLD", RecValidCLD}, {"CLP", RecValidCLP},
            {"CD", RecValidCD},   {"LCD", RecValidLCD}, {"SD", RecValidSD},   {"SP", RecValidSP}};
        QStringList passing;
        for (const auto& [name, test] : tests)
            if (test(Control())) passing << name;
        return passing.join(' ');
    }
};

} // namespace

TEST_F(ValidityRulesTest, FieldTestsRulesAndTheSaleYearFollowEachRowsDates) {
    QString sql;
    const int count = static_cast<int>(std::size(RuleCases));
    // Keys are padded to two digits, K00, K01 and so on, so that sorting them as text keeps the
    // order of the table; without the zero, K10 would come before K2. This holds for up to 100
    // cases.
    for (int i = 0; i < count; ++i)
        sql +=
            ListingSql(QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), RuleCases[i].changes);
    MakeLedgerly("RULES.MDB", sql);
    Connect("RULES.MDB");
    for (int i = 0; i < count; ++i) {
        // Adds the case's description to a failure message, which would otherwise not tell which
        // row was current.
        SCOPED_TRACE(RuleCases[i].what);
        // Positions count from 1 and the table from 0, so case 0 is the record at position 1.
        Control().recordset().setAbsolutePosition(i + 1);
        EXPECT_EQ(Passing(), RuleCases[i].passing);
        // Validity is more than the field tests: in the case of a cancel date with a sale, both
        // dates pass their tests, yet the record is invalid because the two exclude each other.
        EXPECT_EQ(IsValidRecord(Control()), RuleCases[i].valid);
        // Does not follow from validity either: a sale date without a price makes the record
        // invalid, but the sale still lies within the year.
        EXPECT_EQ(IsSaleWithinYear(Control()), RuleCases[i].saleWithinYear);
    }
}

TEST_F(ValidityRulesTest, TheMarksCodeIsZeroToThree) {
    // The limits of the code: 0 and 3 are accepted, while 4, a letter, an empty text and Null are
    // refused. The loops below run to 6, the length of this table.
    const std::pair<const char*, bool> cases[] = {{"'0'", true},  {"'3'", true}, {"'4'", false},
                                                  {"'A'", false}, {"''", false}, {"NULL", false}};
    QString sql;
    for (int i = 0; i < 6; ++i)
        sql += ListingSql(QStringLiteral("K%1").arg(i), {{"SELECTED", cases[i].first}});
    MakeLedgerly("MARKS.MDB", sql);
    Connect("MARKS.MDB");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].first);
        Control().recordset().setAbsolutePosition(i + 1);
        EXPECT_EQ(ValidSelectedCode(Control()), cases[i].second);
    }
}

// A plain TEST, since these functions work on a string alone and need neither a window nor a file.
TEST(ValidityTextTests, DatesEndInAFourDigitYearAndNumbersArePositive) {
    // "1/5/09" fails for its two-digit year, and 01/01/1900 because it is the empty date. 2/30 is
    // no day of the calendar, and a time after the year means that the text no longer ends in the
    // year. A month name is accepted.
    const std::pair<const char*, bool> dates[] = {{"1/5/2009", true},          {"1/5/09", false},
                                                  {"01/01/1900", false},       {"2/30/2009", false},
                                                  {"1/5/2009 1:05 PM", false}, {"JAN 5 2009", true},
                                                  {"not a date", false},       {"", false}};
    for (const auto& [text, expected] : dates) {
        // The blanks around the text are there to be removed: the function changes the string it
        // is given, so a variable is passed.
        QString typed = QStringLiteral("  ") + text + QStringLiteral(" ");
        EXPECT_EQ(IsValidDate(typed), expected) << text;
        // The text is trimmed and put in capitals even when it is refused, so "not a date" comes
        // back as "NOT A DATE".
        EXPECT_EQ(typed, QString(text).toUpper()) << text;
    }
    // Zero is not positive in either spelling, and a second decimal point spoils the number. A
    // comma between thousands is allowed, so "1,250" passes.
    const std::pair<const char*, bool> numbers[] = {
        {"12.5", true}, {"1", true},      {"0", false}, {"0.0", false}, {"-3", false},
        {"abc", false}, {"1.2.3", false}, {"", false},  {"1,250", true}};
    for (const auto& [text, expected] : numbers) {
        QString typed = QStringLiteral(" ") + text + QStringLiteral("  ");
        EXPECT_EQ(IsPositiveNumber(typed), expected) << text;
        // The same rewriting as for dates, again whether or not the number is accepted.
        EXPECT_EQ(typed, QString(text).toUpper()) << text;
    }
}
