// The numbers a list box keeps beside its texts: right after every kind of
// change, whether made through the program's operations or Qt's own.

#include "platform/ListBox.h"
#include "platform/VbError.h"
#include "platform/VbNumber.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <QWidget>

namespace {

// Each test changes the list and then compares its kept numbers with ones worked out afresh from
// the texts. The list must therefore notice changes made through its items and through Qt's own
// functions, not just through AddItem and RemoveItem.
class ListBoxNumbersTest : public ::testing::Test {
protected:
    // The view the list should hold, worked out from its texts alone.
    void ExpectNumbersMatchTexts(const std::string& after) const {
        bool ascend = true;
        std::optional<double> previous;
        for (int i = 0; i < list_.ListCount(); ++i) {
            const QString text = list_.List(i);
            std::optional<double> expected;
            if (vb::IsNumeric(text)) {
                try {
                    // A text may pass IsNumeric and still not convert: 1E999 is well formed but
                    // beyond a Double, so CDbl throws and the item is expected to have no number.
                    expected = vb::CDbl(text);
                } catch (const vb::VbError&) {
                }
            }
            // A failed ASSERT leaves only this helper, so a caller that loops has to ask
            // HasFatalFailure itself.
            ASSERT_EQ(list_.ItemNumber(i), expected)
                << "item " << i << " \"" << text.toStdString() << "\" after " << after;
            // One item without a number makes the whole list count as not ascending. Only a
            // smaller number breaks the order, so 5 followed by 5 still ascends.
            if (!expected || (previous && *expected < *previous)) ascend = false;
            previous = expected;
        }
        ASSERT_EQ(list_.NumbersAscend(), ascend) << "after " << after;
    }

    // The window is declared before the list so that it is destroyed after it. In the other order
    // the window would delete its child, which is a member and not on the heap.
    QWidget window_;
    vb::ListBox list_{&window_, QStringLiteral("lstValues")};
};

} // namespace

TEST_F(ListBoxNumbersTest, ItemsReadAsThePlatformReadsNumbers) {
    for (const char* text : {" 1,234.5 ", "-7", "abc", "", "1E999", "12 34"})
        list_.AddItem(QString::fromLatin1(text));
    EXPECT_EQ(list_.ItemNumber(0), 1234.5);
    EXPECT_EQ(list_.ItemNumber(1), -7.0);
    EXPECT_EQ(list_.ItemNumber(2), std::nullopt);
    EXPECT_EQ(list_.ItemNumber(3), std::nullopt);
    EXPECT_EQ(list_.ItemNumber(4), std::nullopt) << "beyond a Double's range";
    // An index past the end gives no number instead of an error.
    EXPECT_EQ(list_.ItemNumber(99), std::nullopt);
    ExpectNumbersMatchTexts("adding");
}

TEST_F(ListBoxNumbersTest, AscendingFollowsEachChange) {
    EXPECT_TRUE(list_.NumbersAscend()) << "an empty list";
    list_.AddItem("1");
    list_.AddItem("5");
    list_.AddItem("5");
    EXPECT_TRUE(list_.NumbersAscend()) << "equal neighbours";
    list_.AddItem("7", 1);
    EXPECT_FALSE(list_.NumbersAscend()) << "7 before 5";
    list_.RemoveItem(1);
    EXPECT_TRUE(list_.NumbersAscend());
    // The list is now 1, 5, 5, and the last text is changed through its item, without any call on
    // the list.
    list_.item(2)->setText("x");
    EXPECT_FALSE(list_.NumbersAscend()) << "a text changed in place";
    list_.item(2)->setText("9");
    EXPECT_TRUE(list_.NumbersAscend());
    list_.insertItems(0, {"8", "2"});
    EXPECT_FALSE(list_.NumbersAscend()) << "Qt's own insertion";
    list_.sortItems();
    ExpectNumbersMatchTexts("sorting");
    // takeItem hands the item over to the caller, who must delete it.
    delete list_.takeItem(0);
    ExpectNumbersMatchTexts("taking an item");
    list_.Clear();
    EXPECT_TRUE(list_.NumbersAscend());
    EXPECT_EQ(list_.ItemNumber(0), std::nullopt);
}

TEST_F(ListBoxNumbersTest, RandomChangesKeepTheNumbersRight) {
    // The fixed seed repeats the same changes on every run, so the step number in a failure
    // message leads back to it.
    QRandomGenerator random(20240601);
    const QStringList texts = {"1", "2", "2", "10", "-3", " 4 ", "2.5", "abc", "1,000", ""};
    for (int step = 0; step < 3000; ++step) {
        const QString text = texts[random.bounded(static_cast<int>(texts.size()))];
        const int count = list_.ListCount();
        std::string change;
        // An empty list gets only the two additions, as the other changes need an existing item or
        // would do nothing new.
        switch (random.bounded(count == 0 ? 2 : 7)) {
        case 0:
            list_.AddItem(text);
            change = "adding at the end";
            break;
        case 1:
            // The bound is count + 1 because an index equal to the count is valid and adds at the
            // end.
            list_.AddItem(text, random.bounded(count + 1));
            change = "adding at an index";
            break;
        case 2:
        case 3:
            list_.RemoveItem(random.bounded(count));
            change = "removing";
            break;
        case 4:
            list_.item(random.bounded(count))->setText(text);
            change = "changing a text";
            break;
        case 5:
            // The second text has a 0 appended, so "2" brings 2 and 20, which ascend, while "-3"
            // brings -3 and -30, which do not.
            list_.insertItems(random.bounded(count + 1), {text, text + QStringLiteral("0")});
            change = "inserting two";
            break;
        default:
            // Clearing happens in only one of twenty such picks, which lets the list grow between
            // clearings; otherwise the unchanged list is just checked again.
            if (random.bounded(20) == 0) list_.Clear();
            change = "clearing";
            break;
        }
        ExpectNumbersMatchTexts(change + " at step " + std::to_string(step));
        if (HasFatalFailure()) return;
    }
}
