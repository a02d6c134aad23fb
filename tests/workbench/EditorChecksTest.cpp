// The record editor's eight checks on the texts of its value boxes, against
// an effective appraisal date: each case gives the texts and the codes of all
// eight checks, so that a case also shows which boxes a text does not touch.

#include "workbench/EditorChecks.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

// Runs the eight checks over a table of typed texts and compares all their codes at once.
// EntriesOf puts a case's texts into an EditorEntries, CodesOf calls each check on that one object
// and joins the codes into a string, and the test holds it against the expected row. Nothing is
// kept between cases, so their order does not matter. Position ties it all together: texts,
// entries, calls and codes have to run in the same order of boxes.
const vb::Date December15 = vb::Date::FromYMD(2009, 12, 15);
// The year's last day makes the step to the next day change month and year together: 1/1/2010 has
// to give 2 against 12/31/2009, which a comparison of month and day before the year would miss.
const vb::Date December31 = vb::Date::FromYMD(2009, 12, 31);

// The codes as the cases show them: -1 passes, 0 is an empty optional box, 1 is a text that is no
// valid value or a required box left empty, 2 is a date after the effective date, 3 one before the
// original list date, 4 one before the current list date, and 5 a sale date before the contract
// date.
struct CheckCase {
    const char* what;
    vb::Date effective;
    // The texts in the order OLD OLP CLD CLP CD LCD SD SP; the boxes left out are empty.
    const char* texts[8];
    // The codes in the order OLD OLP CLD CLP CD LCD SD SP.
    const char* codes;
};

// Dates are compared under different conditions. The original list date counts as soon as it can
// be read, even when its own code is 1 or 2: 6/9/2009 against 6/10/09 gives 3. The current list
// date holds back contract and list-cancel dates likewise, but the sale date only when it passes
// itself: with 12/20/2009 there, 12/1/2009 gives 4, 4 and -1. The contract date counts for the
// sale date only when it passes. The two December dates must stay defined above, since the cases
// copy them during initialization, which runs in order.
const CheckCase CheckCases[] = {
    // Required and optional boxes.
    {"all empty: the required boxes are not valid, the optional ones empty",
     December15,
     {},
     "1 1 0 0 0 0 0 0"},
    {"blanks alone are no empty box",
     December15,
     {" ", " ", " ", " ", " ", " ", " ", " "},
     "1 1 1 1 1 1 1 1"},
    {"the original list alone", December15, {"1/5/2009", "250000"}, "-1 -1 0 0 0 0 0 0"},
    {"blanks around a date or a price are trimmed for the test",
     December15,
     {" 6/1/2009 ", " 250000 ", " 7/1/2009", " 240000", " 6/30/2009", "6/30/2009 ", " 7/2/2009 ",
      "235000 "},
     "-1 -1 -1 -1 4 4 -1 -1"},

    // The effective date: equal is valid, a day later is after it.
    {"every date on the effective date",
     December15,
     {"12/15/2009", "250000", "12/15/2009", "240000", "12/15/2009", "12/15/2009", "12/15/2009",
      "235000"},
     "-1 -1 -1 -1 -1 -1 -1 -1"},
    {"every date a day after the effective date",
     December15,
     {"12/16/2009", "250000", "12/16/2009", "240000", "12/16/2009", "12/16/2009", "12/16/2009",
      "235000"},
     "2 -1 2 -1 2 2 2 -1"},
    {"on the last day of the year",
     December31,
     {"12/31/2009", "250000", "12/31/2009", "", "12/31/2009", "12/31/2009", "12/31/2009"},
     "-1 -1 -1 0 -1 -1 -1 0"},
    {"a day into the next year",
     December31,
     {"1/1/2010", "250000", "01/01/2010", "", "1/1/2010", "1/1/2010", "1/1/2010"},
     "2 -1 2 0 2 2 2 0"},
    {"a two-digit year is no valid date",
     December15,
     {"1/5/09", "250000", "1/5/09", "", "1/5/09", "1/5/09", "1/5/09"},
     "1 -1 1 0 1 1 1 0"},

    // Before the original list date: a day before fails, the same day passes.
    {"a day before the original list date",
     December15,
     {"6/10/2009", "250000", "6/9/2009", "", "6/9/2009", "6/9/2009", "6/9/2009"},
     "-1 -1 3 0 3 3 3 0"},
    {"on the original list date",
     December15,
     {"6/10/2009", "250000", "6/10/2009", "", "6/10/2009", "6/10/2009", "6/10/2009"},
     "-1 -1 -1 0 -1 -1 -1 0"},
    {"an original list date after the effective date is still compared",
     December15,
     {"12/20/2009", "250000", "12/10/2009", "", "12/10/2009", "12/10/2009", "12/10/2009"},
     "2 -1 3 0 3 3 3 0"},
    {"an original list date with a two-digit year is still compared",
     December15,
     {"6/10/09", "250000", "6/9/2009", "", "6/9/2009", "6/9/2009", "6/9/2009"},
     "1 -1 3 0 3 3 3 0"},
    {"an original list date that is no date fails no later date",
     December15,
     {"pending", "250000", "1/2/1900", "", "1/2/1900", "1/2/1900", "1/2/1900"},
     "1 -1 -1 0 -1 -1 -1 0"},
    {"an original list date that is no date fails no later date (13/45)",
     December15,
     {"13/45/2009", "250000", "3/1/2009", "", "3/1/2009", "3/1/2009", "3/1/2009"},
     "1 -1 -1 0 -1 -1 -1 0"},

    // Before the current list date.
    {"a day before a valid current list date",
     December15,
     {"6/1/2009", "250000", "7/1/2009", "", "6/30/2009", "6/30/2009", "6/30/2009"},
     "-1 -1 -1 0 4 4 4 0"},
    {"on a valid current list date",
     December15,
     {"6/1/2009", "250000", "7/1/2009", "", "7/1/2009", "7/1/2009", "7/1/2009"},
     "-1 -1 -1 0 -1 -1 -1 0"},
    {"a current list date after the effective date holds back the contract and list-cancel "
     "dates, not the sale date",
     December15,
     {"6/1/2009", "250000", "12/20/2009", "", "12/1/2009", "12/1/2009", "12/1/2009"},
     "-1 -1 2 0 4 4 -1 0"},
    {"a current list date with a two-digit year holds back the contract and list-cancel dates, "
     "not the sale date",
     December15,
     {"6/1/2009", "250000", "7/1/09", "", "6/30/2009", "6/30/2009", "6/30/2009"},
     "-1 -1 1 0 4 4 -1 0"},
    {"a current list date before the original holds back the contract and list-cancel dates, "
     "not the sale date",
     December15,
     {"7/1/2009", "250000", "6/1/2009", "", "6/15/2009", "6/15/2009", "6/15/2009"},
     "-1 -1 3 0 3 3 3 0"},

    // The sale date against the contract date.
    {"a sale date a day before a valid contract date",
     December15,
     {"6/1/2009", "250000", "", "", "8/1/2009", "", "7/31/2009", "235000"},
     "-1 -1 0 0 -1 0 5 -1"},
    {"a sale date on the contract date",
     December15,
     {"6/1/2009", "250000", "", "", "8/1/2009", "", "8/1/2009", "235000"},
     "-1 -1 0 0 -1 0 -1 -1"},
    {"a sale date before a contract date after the effective date",
     December15,
     {"6/1/2009", "250000", "", "", "12/20/2009", "", "7/31/2009", "235000"},
     "-1 -1 0 0 2 0 -1 -1"},
    {"a sale date before a contract date that is before the current list date",
     December15,
     {"6/1/2009", "250000", "9/1/2009", "", "8/1/2009", "", "9/15/2009", "235000"},
     "-1 -1 -1 0 4 0 -1 -1"},
    {"the list-cancel date is held against neither the contract nor the sale date",
     December15,
     {"6/1/2009", "250000", "", "", "8/1/2009", "7/1/2009", "9/1/2009", "235000"},
     "-1 -1 0 0 -1 -1 -1 -1"},

    // Prices, tested as typed.
    {"a price below 1 is valid while typed",
     December15,
     {"1/5/2009", "0.4", "", "0.4", "", "", "", "0.4"},
     "-1 -1 0 -1 0 0 0 -1"},
    {"a price of 0", December15, {"1/5/2009", "0", "", "0", "", "", "", "0"}, "-1 1 0 1 0 0 0 1"},
    {"a negative price",
     December15,
     {"1/5/2009", "-5", "", "-5", "", "", "", "-5"},
     "-1 1 0 1 0 0 0 1"},
    {"a price that is no number",
     December15,
     {"1/5/2009", "abc", "", "abc", "", "", "", "abc"},
     "-1 1 0 1 0 0 0 1"},
    {"an empty required price", December15, {"1/5/2009", ""}, "-1 1 0 0 0 0 0 0"},
};

EditorEntries EntriesOf(const CheckCase& c) {
    // A case that lists fewer than eight texts leaves the rest as null pointers, which fromLatin1
    // turns into null QStrings, so an omitted box and one written as "" both count as empty.
    const auto text = [&](int box) { return QString::fromLatin1(c.texts[box]); };
    // All eight values are QStrings, so the compiler would not notice two of them swapped.
    return {text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7)};
}

QString CodesOf(const EditorEntries& entries, const vb::Date& effective) {
    // The three price checks take no date, so the effective date cannot alter the second, fourth
    // and eighth code.
    const int codes[] = {
        CheckOrigListDate(entries, effective), CheckOrigListPrice(entries),
        CheckCurrListDate(entries, effective), CheckCurrListPrice(entries),
        CheckContractDate(entries, effective), CheckListCancelDate(entries, effective),
        CheckSaleDate(entries, effective),     CheckSalePrice(entries)};
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    return texts.join(QLatin1Char(' '));
}

TEST(EditorChecksTest, EachCheckAnswersItsCodeForTheTextsOfTheBoxes) {
    for (const CheckCase& c : CheckCases) {
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and comparing
        // the whole row shows a code that changed in a box the case was not about.
        EXPECT_EQ(CodesOf(EntriesOf(c), c.effective).toStdString(), c.codes)
            << "codes in the order OLD OLP CLD CLP CD LCD SD SP";
    }
}

} // namespace
