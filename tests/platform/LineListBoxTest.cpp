// The list box whose lines are made on demand: lines one by one and whole
// sources keep the order they were added in, a source that grows shows its
// new lines in its own place on Refresh, and the view stays where the user
// scrolled (or at the end, when it was there).

#include "platform/LineListBox.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/ModelChecks.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using tarnwick::test::ErrorOf;
using tarnwick::test::ModelChecks;

namespace {

// A source that makes "name n" for each of its lines, and may grow.
class NumberedLines : public vb::LineSource {
public:
    NumberedLines(QString name, qsizetype count) : name_(std::move(name)), count_(count) {}
    qsizetype LineCount() const override { return count_; }
    QString Line(qsizetype index) const override {
        if (index < 0 || index >= count_)
            ADD_FAILURE() << "line " << index << " asked of " << count_;
        return QStringLiteral("%1 %2").arg(name_).arg(index);
    }
    void Grow(qsizetype more) { count_ += more; }

private:
    QString name_;
    qsizetype count_;
};

QStringList Lines(const vb::LineListBox& box) {
    QStringList lines;
    for (qsizetype i = 0; i < box.ListCount(); ++i)
        lines << box.List(i);
    return lines;
}

// What the view shows: the model's text of each row, as the view reads it.
QStringList Shown(vb::LineListBox& box) {
    QStringList lines;
    for (int row = 0; row < box.model()->rowCount(); ++row)
        lines << box.model()->index(row, 0).data().toString();
    return lines;
}

} // namespace

TEST(LineListBoxTest, BlocksKeepTheirOrderAndGrowInTheirOwnPlace) {
    vb::LineListBox box(nullptr, "ListBox1");
    ModelChecks checks(box.model());
    auto first = std::make_shared<NumberedLines>("first", 2);
    auto empty = std::make_shared<NumberedLines>("empty", 0);
    auto last = std::make_shared<NumberedLines>("last", 1);

    box.AddItem("a");
    box.AddLines(first);
    box.AddItem("b");
    box.AddItem("c");
    box.AddLines(empty);
    box.AddLines(last);
    box.AddItem("d");
    EXPECT_EQ(Lines(box), QStringList({"a", "first 0", "first 1", "b", "c", "last 0", "d"}));

    // Each source's new lines come in where it stands, in one insertion each:
    // the rows around them are not reset.
    QSignalSpy inserted(box.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(box.model(), &QAbstractItemModel::modelReset);
    first->Grow(2);
    empty->Grow(1);
    last->Grow(1);
    box.Refresh();
    const QStringList expected = {"a", "first 0", "first 1", "first 2", "first 3", "b",
                                  "c", "empty 0", "last 0",  "last 1",  "d"};
    EXPECT_EQ(Lines(box), expected);
    EXPECT_EQ(Shown(box), expected);
    ASSERT_EQ(inserted.size(), 3);
    EXPECT_EQ(inserted[0].value(1).toInt(), 3);
    EXPECT_EQ(inserted[0].value(2).toInt(), 4);
    EXPECT_EQ(inserted[1].value(1).toInt(), 7);
    EXPECT_EQ(inserted[2].value(1).toInt(), 9);
    EXPECT_EQ(reset.size(), 0);

    // Nothing new, nothing inserted.
    box.Refresh();
    EXPECT_EQ(inserted.size(), 3);

    EXPECT_EQ(ErrorOf([&] { box.List(-1); }), vb::ErrNo::InvalidPropertyArrayIndex);
    EXPECT_EQ(ErrorOf([&] { box.List(11); }), vb::ErrNo::InvalidPropertyArrayIndex);

    box.Clear();
    EXPECT_EQ(box.ListCount(), 0);
    box.AddItem("after");
    EXPECT_EQ(Lines(box), QStringList({"after"}));
}

TEST(LineListBoxTest, TheViewStaysWhereTheUserScrolledOrFollowsTheEnd) {
    vb::LineListBox box(nullptr, "ListBox1");
    box.resize(300, 120);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    auto log = std::make_shared<NumberedLines>("Row", 500);
    box.AddLines(log);
    QCoreApplication::processEvents();
    QScrollBar* bar = box.verticalScrollBar();
    // The lowest line in sight (below the last one the view may show blank space).
    const auto lastShown = [&] {
        for (int y = box.viewport()->height() - 1; y >= 0; --y)
            if (const QModelIndex index = box.indexAt(QPoint(5, y)); index.isValid())
                return index.data().toString();
        return QString();
    };
    EXPECT_EQ(lastShown(), "Row 499") << "a list shown from its end follows it";

    log->Grow(100);
    box.Refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(lastShown(), "Row 599");

    // Scrolled back by the user: the view stays on the same lines.
    bar->setValue(bar->maximum() / 2);
    const QString top = box.indexAt(QPoint(5, 3)).data().toString();
    log->Grow(100);
    box.Refresh();
    box.AddItem("Record Written");
    QCoreApplication::processEvents();
    EXPECT_EQ(box.indexAt(QPoint(5, 3)).data().toString(), top);
    EXPECT_LT(bar->value(), bar->maximum());

    // Back at the end, lines added one by one are followed too.
    box.scrollToBottom();
    for (int i = 0; i < 50; ++i)
        box.AddItem(QStringLiteral("line %1").arg(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(lastShown(), "line 49");
}

TEST(LineListBoxTest, ASourceThatShrinksIsShownAgainWhole) {
    vb::LineListBox box(nullptr, "ListBox1");
    ModelChecks checks(box.model());
    auto shrinking = std::make_shared<NumberedLines>("s", 3);
    box.AddLines(shrinking);
    box.AddItem("end");
    shrinking->Grow(-2);
    box.Refresh();
    EXPECT_EQ(Lines(box), QStringList({"s 0", "end"}));
    EXPECT_EQ(Shown(box), QStringList({"s 0", "end"}));
}

// Only the lines in sight are laid out, so the view answers the mouse and
// the keys from the row numbers: each must land on the right line.
TEST(LineListBoxTest, MouseAndKeysReachTheLinesOfALongLog) {
    vb::LineListBox box(nullptr, "ListBox1");
    box.resize(300, 120);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.AddLines(std::make_shared<NumberedLines>("Row", 1'000'000));
    box.AddItem(QStringLiteral("Record Written ") + QString(200, '.'));
    box.setFocus();

    // Shown from its end, the last line in sight.
    const QRect last = box.visualRect(box.model()->index(1'000'000, 0));
    EXPECT_TRUE(box.viewport()->rect().contains(last.center()));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(box.currentIndex().row(), 1'000'000);
    EXPECT_TRUE(box.selectionModel()->isSelected(box.currentIndex()));

    QTest::keyClick(&box, Qt::Key_Home);
    EXPECT_EQ(box.currentIndex().data().toString(), "Row 0");
    EXPECT_EQ(box.verticalScrollBar()->value(), 0);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentIndex().data().toString(), "Row 1");
    const int page = box.verticalScrollBar()->pageStep();
    QTest::keyClick(&box, Qt::Key_PageDown);
    EXPECT_EQ(box.currentIndex().row(), 1 + page);
    EXPECT_TRUE(box.viewport()->rect().contains(box.visualRect(box.currentIndex()).center()));

    // The middle of the log, by the scroll bar: the lines there are shown.
    box.verticalScrollBar()->setValue(500'000);
    EXPECT_EQ(box.indexAt(QPoint(5, 1)).data().toString(), "Row 500000");
    const QRect third = box.visualRect(box.model()->index(500'002, 0));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(box.currentIndex().data().toString(), "Row 500002");
    QTest::keyClick(&box, Qt::Key_End);
    EXPECT_EQ(box.currentIndex().row(), 1'000'000);
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());

    // A line wider than the view can be scrolled to once it has been in sight.
    box.viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_GT(box.horizontalScrollBar()->maximum(), 0);
}
