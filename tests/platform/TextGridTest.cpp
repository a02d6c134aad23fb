// The grid of text cells: what it reads back after any mix of writes, counts
// changed both ways and cells cleared; its refusals; and that its memory
// follows the text it holds.

#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using tarnwick::test::ErrorOf;

namespace {

// The plainest grid that can be: every written cell in a map.
struct PlainGrid {
    int rows = 0;
    int cols = 0;
    std::map<std::pair<int, int>, QString> cells;

    void SetRows(int n) {
        rows = n;
        std::erase_if(cells, [n](const auto& cell) { return cell.first.first >= n; });
    }
    void SetCols(int n) {
        cols = n;
        std::erase_if(cells, [n](const auto& cell) { return cell.first.second >= n; });
    }
    QString Text(int row, int col) const {
        const auto it = cells.find({row, col});
        return it == cells.end() ? QString() : it->second;
    }
};

void ExpectSame(const vb::TextGrid& grid, const PlainGrid& plain, int step) {
    ASSERT_EQ(grid.Rows(), plain.rows) << "after step " << step;
    ASSERT_EQ(grid.Cols(), plain.cols) << "after step " << step;
    for (int r = 0; r < plain.rows; ++r)
        for (int c = 0; c < plain.cols; ++c)
            ASSERT_EQ(grid.Text(r, c), plain.Text(r, c))
                << "cell " << r << "," << c << " after step " << step;
}

// Texts of one byte a character, of wider characters, with a NUL, empty and long.
const QString Texts[] = {
    QString(),
    QStringLiteral("a"),
    QStringLiteral("12\" wide"),
    QStringLiteral("Ca\u00f1on City"),
    QStringLiteral("\u20ac 250,000"),
    QStringLiteral("\U0001F3E0 house"),
    QString::fromUtf16(u"x\0y", 3),
    QString(300, QLatin1Char('r')),
    QStringLiteral("\u00ff\u0100"),
};

TEST(TextGridTest, ReadsBackWhatAnyMixOfWritesLeft) {
    // Mostly what a reader does (rows added, cells filled left to right, some
    // left out, a cell written twice), mixed with writes anywhere, counts
    // raised and lowered, and cells cleared.
    std::mt19937 random(20240517);
    const auto pick = [&](int below) {
        return static_cast<int>(random() % static_cast<unsigned>(below));
    };
    vb::TextGrid grid;
    PlainGrid plain;
    int nextCol = 0;
    for (int step = 0; step < 6000; ++step) {
        const QString& text = Texts[pick(std::size(Texts))];
        const int what = pick(100);
        if (what < 45 && plain.rows > 0 && plain.cols > 0) {
            // Left to right in the last row, sometimes the same column again.
            const int col = std::min(nextCol, plain.cols - 1);
            grid.AppendToLastRow(col, text);
            plain.cells[{plain.rows - 1, col}] = text;
            nextCol = col + pick(3);
        } else if (what < 60 && plain.rows > 0 && plain.cols > 0) {
            const int row = pick(plain.rows);
            const int col = pick(plain.cols);
            grid.SetText(row, col, text);
            plain.cells[{row, col}] = text;
        } else if (what < 72) {
            grid.AddRow();
            plain.SetRows(plain.rows + 1);
            nextCol = 0;
        } else if (what < 78) {
            grid.AddCol();
            plain.SetCols(plain.cols + 1);
        } else if (what < 88) {
            const int rows = pick(14);
            grid.SetRows(rows);
            plain.SetRows(rows);
        } else if (what < 98) {
            const int cols = pick(10);
            grid.SetCols(cols);
            plain.SetCols(cols);
        } else {
            grid.ClearCells();
            plain.cells.clear();
        }
        ExpectSame(grid, plain, step);
        if (HasFatalFailure()) return;
    }
}

TEST(TextGridTest, CountsChangedAndCellsClearedKeepTheRest) {
    vb::TextGrid grid;
    grid.SetRows(3);
    grid.SetCols(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetText(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    grid.SetText(0, 2, QStringLiteral("again")); // an earlier row, written out of order

    // Cells taken away stay away when the grid grows again.
    grid.SetCols(2);
    grid.SetRows(2);
    grid.SetCols(4);
    grid.SetRows(4);
    const char* expected[4][4] = {
        {"00", "01", "", ""}, {"10", "11", "", ""}, {"", "", "", ""}, {"", "", "", ""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(grid.Text(r, c), QLatin1String(expected[r][c])) << r << "," << c;

    // A grid of no columns still has its rows, and a grid of no rows its columns.
    grid.SetCols(0);
    EXPECT_EQ(grid.Rows(), 4);
    grid.SetCols(1);
    EXPECT_EQ(grid.Text(3, 0), QString());
    grid.SetRows(0);
    EXPECT_EQ(grid.Cols(), 1);

    grid.SetRows(2);
    grid.AppendToLastRow(0, QStringLiteral("kept?"));
    grid.ClearCells();
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 1);
    EXPECT_EQ(grid.Text(1, 0), QString());
}

TEST(TextGridTest, ARowKeepsItsNumberWhileItStands) {
    vb::TextGrid grid;
    grid.SetCols(2);
    grid.SetRows(5);
    EXPECT_EQ(grid.RowData(4), 0) << "0 until set";
    grid.SetRowData(1, 7);
    grid.SetRowData(3, 12);
    grid.ClearCells();
    EXPECT_EQ(grid.RowData(1), 7) << "clearing the cells keeps the numbers";
    EXPECT_EQ(grid.RowData(2), 0);
    grid.SetRows(2);
    grid.SetRows(5);
    EXPECT_EQ(grid.RowData(1), 7);
    EXPECT_EQ(grid.RowData(3), 0) << "a row taken away takes its number with it";
    EXPECT_EQ(ErrorOf([&] { grid.RowData(5); }), 381);
    EXPECT_EQ(ErrorOf([&] { grid.SetRowData(-1, 1); }), 381);
}

struct Refusal {
    const char* what;
    std::function<void(vb::TextGrid&)> statement;
    long number;
};

TEST(TextGridTest, RefusesNegativeCountsAndCellsOutsideTheGrid) {
    const Refusal cases[] = {
        {"rows below 0", [](vb::TextGrid& g) { g.SetRows(-1); }, 380},
        {"columns below 0", [](vb::TextGrid& g) { g.SetCols(-1); }, 380},
        {"row -1", [](vb::TextGrid& g) { g.Text(-1, 0); }, 381},
        {"column -1", [](vb::TextGrid& g) { g.Text(0, -1); }, 381},
        {"the row after the last", [](vb::TextGrid& g) { g.Text(2, 0); }, 381},
        {"the column after the last", [](vb::TextGrid& g) { g.Text(0, 3); }, 381},
        {"writing after the last row", [](vb::TextGrid& g) { g.SetText(2, 0, u"x"); }, 381},
        {"writing after the last column", [](vb::TextGrid& g) { g.SetText(1, 3, u"x"); }, 381},
        {"the last row after the last column", [](vb::TextGrid& g) { g.AppendToLastRow(3, u"x"); },
         381},
        {"the last row of a grid without rows",
         [](vb::TextGrid& g) {
             g.SetRows(0);
             g.AppendToLastRow(0, u"x");
         },
         381},
        {"a cell of a grid without columns",
         [](vb::TextGrid& g) {
             g.SetCols(0);
             g.Text(0, 0);
         },
         381},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        vb::TextGrid grid;
        grid.SetRows(2);
        grid.SetCols(3);
        grid.SetText(1, 2, u"kept");
        EXPECT_EQ(ErrorOf([&] { c.statement(grid); }), c.number);
        // A refused statement changes nothing.
        if (grid.Rows() == 2 && grid.Cols() == 3) {
            EXPECT_EQ(grid.Text(1, 2), QStringLiteral("kept"));
        }
    }
    vb::TextGrid grid;
    try {
        grid.Text(0, 0);
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Subscript out of range"));
    }
}

TEST(TextGridTest, MemoryFollowsTheTextNotRowsTimesColumns) {
    vb::TextGrid grid;
    grid.SetCols(24);
    grid.SetRows(200000);
    grid.SetText(0, 0, u"Address");
    grid.SetText(100000, 5, u"one");
    grid.SetText(199999, 23, u"last");
    const qsizetype sparse = grid.MemoryBytes();
    EXPECT_LT(sparse, 4096) << "empty rows must cost nothing";

    // Filled as a reader fills it: twenty-four cells of ten characters a row.
    grid.ClearCells();
    grid.SetRows(1);
    const QString field = QStringLiteral("0123456789");
    for (int r = 0; r < 20000; ++r) {
        grid.AddRow();
        for (int c = 0; c < 24; ++c)
            grid.AppendToLastRow(c, field);
    }
    const qsizetype text = qsizetype{20000} * 24 * field.size(); // one byte a character
    EXPECT_GE(grid.MemoryBytes(), text);
    EXPECT_LT(grid.MemoryBytes(), 3 * text);
    EXPECT_EQ(grid.Text(20000, 23), field);

    grid.ClearCells();
    EXPECT_LT(grid.MemoryBytes(), 4096);
}

} // namespace
