// The list helpers: duplicates, membership, filling from INI keys, sorted
// insertion (checked against the item-by-item scan it must match), and the
// statistics the 1004MC figures rest on.

#include "common/modLST.h"
#include "platform/ComboBox.h"
#include "platform/DialogScript.h"
#include "platform/ListBox.h"
#include "platform/MsgBox.h"
#include "platform/VbNumber.h"
#include "support/TestDrive.h"

#include <QRandomGenerator>
#include <QWidget>

using vb::DialogScript;

namespace {

// Drives the list helpers on real list controls and compares the items, sums and messages that
// result. Fill puts items in as given, the helper works on the control, and Items reads the texts
// back for comparison. For sorted insertion ScanInsert is the measure: the random tests send the
// same values through it and through the helpers and expect equal lists. Answers to message boxes
// are queued before the call that shows them.
class LstTest : public tarnwick::test::DriveTest {
protected:
    static void Fill(vb::ListControl& list, const QStringList& items) {
        list.Clear();
        for (const QString& item : items)
            list.AddItem(item);
    }
    // Returns the texts untrimmed, so a difference in blanks counts as a difference.
    static QStringList Items(const vb::ListControl& list) {
        QStringList items;
        for (int i = 0; i < list.ListCount(); ++i)
            items << list.List(i);
        return items;
    }

    // Declared before the two controls that take its address: members are built in this order and
    // destroyed in reverse, so the window outlives both.
    QWidget window_;
    vb::ListBox list_{&window_, QStringLiteral("lstValues")};
    vb::ComboBox combo_{&window_, QStringLiteral("cboCity")};
};

// The insertion as the program has always done it: item by item from the start.
void ScanInsert(QStringList& items, const QString& value) {
    const QString trimmed = value.trimmed();
    // Taken before anything is inserted, so the loop does not go on to an item it has just
    // appended.
    const auto last = items.size() - 1;
    // Without this case an empty list would stay empty, as the loop below would not run at all.
    if (items.isEmpty()) {
        items << trimmed;
        return;
    }
    for (qsizetype i = 0; i <= last; ++i) {
        // Decided afresh for each pair: 9 meets "10" as a number but "abc" as a text. One list can
        // therefore be compared in both ways during a single insertion.
        const bool numbers = vb::IsNumeric(items[i]) && vb::IsNumeric(value);
        const bool greater = numbers ? vb::CDbl(items[i]) > vb::CDbl(trimmed) : trimmed < items[i];
        // Strictly greater, so a new value passes its equals: 5.0 put into 1, 5, 9 passes the 5
        // and stops before the 9.
        if (greater) {
            items.insert(i, trimmed);
            return;
        }
        // No item was greater, so the value goes to the end.
        if (i == last) items << trimmed;
    }
}

} // namespace

TEST_F(LstTest, InsertSortedPlacesEachValueAfterItsEquals) {
    struct Case {
        QStringList before;
        QString value;
        QStringList after;
        const char* why;
    };
    // In the last case 9 is the first item greater than 7, so 7 goes to the second place. A
    // halving search that looked at the 5 would go on to the right and miss the 9.
    const QList<Case> cases = {
        {{"1", "5", "9"}, "5.0", {"1", "5", "5.0", "9"}, "after the equal number"},
        {{"9"}, "10", {"9", "10"}, "numbers, not texts"},
        {{}, " 7 ", {"7"}, "an empty list takes the trimmed value"},
        {{"1", "5"}, " 7 ", {"1", "5", "7"}, "the end takes the trimmed value"},
        {{"1,000", "2000"}, "1500", {"1,000", "1500", "2000"}, "thousands separators"},
        {{"-2", "-1"}, "-1.5", {"-2", "-1.5", "-1"}, "negative numbers"},
        {{"b", "d"}, "c", {"b", "c", "d"}, "texts"},
        {{"b"}, "B", {"B", "b"}, "texts by character codes"},
        {{"10", "abc"}, "9", {"9", "10", "abc"}, "a number meets a number first"},
        {{"abc", "10"}, "9", {"9", "abc", "10"}, "a number meets a word first"},
        {{"1", "5", "9"}, "abc", {"1", "5", "9", "abc"}, "a word among numbers"},
        {{"5", "1", "9"}, "3", {"3", "5", "1", "9"}, "an unsorted list: before the first greater"},
        {{"1", "9", "5", "6"}, "7", {"1", "7", "9", "5", "6"}, "unsorted: not where halving looks"},
    };
    for (const Case& c : cases) {
        Fill(list_, c.before);
        LstInsertSorted(list_, c.value);
        EXPECT_EQ(Items(list_), c.after) << c.why;
    }
}

// Few distinct numbers, often written in different ways ("40", "40.0"), so
// that equal values meet and their order shows; now and then a word.
QString RandomListValue(QRandomGenerator& random) {
    // Of twenty equally likely kinds eight are plain whole numbers and one is a word. The rest are
    // other spellings: ".0", ".5", blanks around, a thousands comma, four digits without one, and
    // a plus sign.
    const int kind = random.bounded(20);
    const int whole = random.bounded(-20, 60);
    if (kind < 8) return QString::number(whole);
    if (kind < 11) return QStringLiteral("%1.0").arg(whole);
    if (kind < 13) return QStringLiteral("%1.5").arg(whole);
    if (kind < 15) return QStringLiteral(" %1 ").arg(whole);
    // Gives "1,010" to "1,019", and the next line gives "1010" to "1019", so the same number turns
    // up with and without its comma.
    if (kind < 16) return QStringLiteral("1,0%1").arg(random.bounded(10, 20));
    if (kind < 17) return QStringLiteral("10%1").arg(random.bounded(10, 20));
    if (kind < 19) return QStringLiteral("+%1").arg(whole);
    return QStringList{"abc", "Main St", "", "9x"}[random.bounded(4)];
}

TEST_F(LstTest, InsertSortedMatchesTheItemByItemScan) {
    // A fixed seed gives the same values on each run, so a failing round can be repeated.
    QRandomGenerator random(1004);
    const auto randomValue = [&random] { return RandomListValue(random); };
    for (int round = 0; round < 150; ++round) {
        QStringList expected;
        // Some lists start out of order, as a list filled without sorting would.
        if (round % 5 == 0)
            for (int i = 0; i < 5; ++i)
                expected << QString::number(random.bounded(100));
        Fill(list_, expected);
        // One round in three may contain words; the others draw again until the value is numeric.
        const bool withWords = round % 3 == 0;
        for (int step = 0; step < 80; ++step) {
            QString value = randomValue();
            while (!withWords && !vb::IsNumeric(value))
                value = randomValue();
            ScanInsert(expected, value);
            LstInsertSorted(list_, value);
            // Checked after each step, so the message names the first insertion at which the two
            // lists part.
            ASSERT_EQ(Items(list_), expected)
                << "round " << round << ", inserting \"" << value.toStdString() << "\"";
        }
    }
}

TEST_F(LstTest, InsertSortedAllLeavesTheListAsSingleInsertionsWould) {
    QRandomGenerator random(2024);
    for (int round = 0; round < 100; ++round) {
        QStringList start;
        if (round % 4 == 0)
            for (int i = 0; i < 3; ++i)
                start << QString::number(random.bounded(100));
        QStringList values;
        for (int i = 0; i < 60; ++i) {
            QString value = RandomListValue(random);
            while (round % 3 != 0 && !vb::IsNumeric(value))
                value = RandomListValue(random);
            values << value;
        }
        // The reference inserts the values one at a time in their given order. That order matters,
        // because equal numbers written differently stay in the order in which they came.
        QStringList expected = start;
        for (const QString& value : values)
            ScanInsert(expected, value);
        Fill(list_, start);
        LstInsertSortedAll(list_, values);
        ASSERT_EQ(Items(list_), expected) << "round " << round;
        if (round % 3 == 0) continue; // words would each bring their message
        // The sum reads the numbers the list keeps of its items.
        EXPECT_EQ(vb::CStr(LstSum(list_)), vb::CStr([&] {
                      double sum = 0;
                      for (const QString& item : expected)
                          if (vb::IsNumeric(item)) sum += vb::CDbl(item);
                      return sum;
                  }()))
            << "round " << round;
    }
}

TEST_F(LstTest, MedianOfASortedList) {
    struct Case {
        QStringList items;
        const char* median;
    };
    // An odd count gives the middle item's own text, blanks or words included. An even count gives
    // the mean of the middle two without its fraction: 3 and 4 make 3.5, which becomes 3. If the
    // upper of the two is a word, the lower one is the answer.
    for (const Case& c : QList<Case>{
             {{}, "0"},
             {{" 5 "}, " 5 "},
             {{"1", "2", "3"}, "2"},
             {{"1", "2", "3", "4"}, "2"},
             {{"3", "4"}, "3"},
             {{"10", "11"}, "10"},
             {{"2.5", "3.5"}, "3"},
             {{"1,000", "1,003"}, "1001"},
             {{"1", "word", "5", "9"}, "word"},
             {{"1", "2", "word", "9"}, "2"},
             // The upper number and the sum pass through single precision.
             {{"16777217", "16777217"}, "16777216"},
         }) {
        Fill(list_, c.items);
        EXPECT_EQ(LstMedian(list_), QString::fromLatin1(c.median))
            << c.items.join(",").toStdString();
    }
}

TEST_F(LstTest, SumAndAverageOfNumbers) {
    struct Case {
        QStringList items;
        double sum;
        double average;
    };
    // The averages fit a rounding in two steps, first to tenths and then to a whole number, halves
    // up: 2.45 becomes 2.5 and then 3, while 2.44 becomes 2.4 and then 2. An empty list gives 0
    // and no division error.
    for (const Case& c : QList<Case>{
             {{}, 0, 0},
             {{"1", "2"}, 3, 2},
             {{"1", "1", "2"}, 4, 1},
             {{"2.45"}, 2.45, 3},
             {{"2.44"}, 2.44, 2},
             {{"0.5"}, 0.5, 1},
             {{"0.4"}, 0.4, 0},
             {{"12"}, 12, 12},
             {{"1,000", " 250 "}, 1250, 625},
         }) {
        Fill(list_, c.items);
        const std::string label = c.items.join(",").toStdString();
        EXPECT_DOUBLE_EQ(LstSum(list_), c.sum) << label;
        EXPECT_DOUBLE_EQ(LstAverage(list_), c.average) << label;
    }
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(LstTest, EachNonNumericItemIsReportedAndCountsAsNothing) {
    Fill(list_, {"3", "x", "4"});
    DialogScript::Answer(vb::vbOK, "List contains non numeric data.");
    EXPECT_DOUBLE_EQ(LstSum(list_), 7);
    DialogScript::Answer(vb::vbOK, "List contains non numeric data.");
    // The mean of 7 / 3 = 2.33 gives 2; dividing by the two numbers alone would give 3.5 and round
    // to 4.
    EXPECT_DOUBLE_EQ(LstAverage(list_), 2) << "7 / 3 counts the word as an item";

    const auto shown = DialogScript::Shown();
    // One message from the sum and one from the average, since each call reads the items for
    // itself.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "List contains non numeric data.");
    EXPECT_EQ(shown[0].title, "INVALID VALUE");
    EXPECT_EQ(shown[0].style, vb::vbOKOnly | vb::vbCritical);

    DialogScript::Reset();
    // The empty text is not numeric either, so two of the three items need an answer.
    Fill(list_, {"a", "", "2"});
    DialogScript::Answer(vb::vbOK);
    DialogScript::Answer(vb::vbOK);
    EXPECT_DOUBLE_EQ(LstSum(list_), 2) << "one message for each such item";
}

TEST_F(LstTest, ContainsAndAddUniqueIgnoreBlanksAndCase) {
    // Both controls are handled through their common base, as the helpers take them.
    for (vb::ListControl* list :
         {static_cast<vb::ListControl*>(&list_), static_cast<vb::ListControl*>(&combo_)}) {
        Fill(*list, {" QEL.EXE", "tarnwick"});
        EXPECT_TRUE(LstContains(*list, "qel.exe  "));
        // The whole text has to match; the beginning of an item is not enough.
        EXPECT_FALSE(LstContains(*list, "qel"));

        LstAddUnique(*list, "Qel.exe");
        LstAddUnique(*list, "   ");
        LstAddUnique(*list, "");
        LstAddUnique(*list, " Sleep ");
        // Found in spite of the blanks around the stored " Sleep ", so it is not added again.
        LstAddUnique(*list, "SLEEP");
        EXPECT_EQ(Items(*list), QStringList({" QEL.EXE", "tarnwick", " Sleep "}))
            << "a new text is added as given";
    }
}

TEST_F(LstTest, FillFromINIReadsACountOrUpToTheFirstEmptyValue) {
    WriteFile("KVT/KVT.INI", "[CITIES]\r\nCITY1= Springfield \r\nCITY2=Shelbyville\r\n"
                             "CITY4=Ogdenville\r\n");
    const QString file = QStringLiteral("C:\\KVT\\KVT.INI");

    combo_.Clear();
    // With -1 the reading ends at the missing CITY3, so Ogdenville under CITY4 is not reached.
    LstFillFromINI(combo_, file, "CITIES", "CITY", -1);
    EXPECT_EQ(Items(combo_), QStringList({"Springfield", "Shelbyville"}));

    combo_.Clear();
    // A count reads exactly that many keys, and the missing CITY3 becomes an empty item.
    LstFillFromINI(combo_, file, "CITIES", "CITY", 3);
    EXPECT_EQ(Items(combo_), QStringList({"Springfield", "Shelbyville", ""}));

    // Neither a count of 0 nor a missing file adds an item or raises an error.
    LstFillFromINI(list_, file, "CITIES", "CITY", 0);
    LstFillFromINI(list_, "C:\\KVT\\MISSING.INI", "CITIES", "CITY", -1);
    EXPECT_EQ(list_.ListCount(), 0);
}
