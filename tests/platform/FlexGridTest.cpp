// The flex grid: its members change the cells and keep the view in step (row
// 0 showing as the fixed header row), a bulk fill shows once announced, a
// grid changed behind the view's back never reads outside it, and columns
// are sized to what they hold within bounds.

#include "platform/FlexGrid.h"
#include "platform/TextGridModel.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/ModelChecks.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

using tarnwick::test::ErrorOf;
using tarnwick::test::ModelChecks;

namespace {

class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid_.resize(600, 300);
        grid_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
    }

    // What the view shows: the header row, then each row, "|" between cells
    // and a line between rows; as many rows and columns as the view has
    // sections for.
    std::string Shown() const {
        const QAbstractItemModel* model = grid_.model();
        const int rows = grid_.verticalHeader()->count();
        const int cols = grid_.horizontalHeader()->count();
        QStringList lines;
        QStringList header;
        for (int c = 0; c < cols; ++c)
            header << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        lines << header.join(QLatin1Char('|'));
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < cols; ++c)
                row << model->data(model->index(r, c), Qt::DisplayRole).toString();
            lines << row.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    vb::FlexGrid grid_{nullptr, QStringLiteral("DataGridView1")};
};

TEST_F(FlexGridTest, MembersChangeTheCellsAndTheViewFollows) {
    EXPECT_EQ(grid_.TypeName(), QStringLiteral("MSFLEXGRID"));
    EXPECT_EQ(grid_.Name(), QStringLiteral("DataGridView1"));
    ModelChecks checks(grid_.model());

    grid_.setRows(1);
    grid_.setCols(3);
    grid_.setTextMatrix(0, 1, QStringLiteral("Address"));
    grid_.setTextMatrix(0, 2, QStringLiteral("City"));
    grid_.AddItem(QStringLiteral("\t12 Elm St\tSpringfield\tdropped"));
    EXPECT_EQ(Shown(), "|Address|City\n|12 Elm St|Springfield");
    grid_.AddItem(QStringLiteral("only"));
    grid_.AddCol();
    grid_.setTextMatrix(2, 3, QStringLiteral("late"));
    EXPECT_EQ(grid_.Rows(), 3);
    EXPECT_EQ(grid_.Cols(), 4);
    EXPECT_EQ(grid_.TextMatrix(1, 2), QStringLiteral("Springfield"));
    EXPECT_EQ(Shown(), "|Address|City|\n|12 Elm St|Springfield|\nonly|||late");

    // Counts lowered and raised again: what was taken away stays away.
    grid_.setRows(2);
    grid_.setCols(2);
    grid_.setCols(3);
    EXPECT_EQ(Shown(), "|Address|\n|12 Elm St|");

    // Clear keeps the counts; no rows and no columns are allowed.
    grid_.Clear();
    EXPECT_EQ(Shown(), "||\n||");
    grid_.setCols(0);
    grid_.setRows(0);
    EXPECT_EQ(grid_.verticalHeader()->count(), 0);
    EXPECT_EQ(grid_.horizontalHeader()->count(), 0);
    grid_.setCols(2);
    grid_.setRows(1);
    EXPECT_EQ(Shown(), "|");
    grid_.grab();
}

TEST_F(FlexGridTest, ABulkFillShowsOnceAnnouncedAndNeverReadsOutsideTheGrid) {
    ModelChecks checks(grid_.model());
    grid_.setRows(1);
    grid_.setCols(1);
    QSignalSpy resets(grid_.model(), &QAbstractItemModel::modelReset);

    // As a reader fills it: names in row 0, then one row per line.
    vb::TextGrid& cells = grid_.Cells();
    cells.SetCols(3);
    cells.SetText(0, 1, u"Address");
    cells.SetText(0, 2, u"Remarks");
    for (int r = 1; r <= 5000; ++r) {
        cells.AddRow();
        cells.AppendToLastRow(1, QStringLiteral("%1 Elm St").arg(r));
        cells.AppendToLastRow(2, r == 3 ? QString(500, QLatin1Char('w')) : QStringLiteral("ok"));
    }
    // Not announced yet: the view still has what it had.
    EXPECT_EQ(grid_.model()->rowCount(), 0);
    EXPECT_EQ(grid_.model()->columnCount(), 1);

    grid_.CellsChanged();
    EXPECT_EQ(resets.count(), 1);
    const QAbstractItemModel* model = grid_.model();
    EXPECT_EQ(model->rowCount(), 5000);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Address");
    EXPECT_EQ(model->data(model->index(4999, 1), Qt::DisplayRole).toString(), "5000 Elm St");
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "");

    // The empty column keeps a usable width; the long remarks do not take the view.
    QHeaderView* header = grid_.horizontalHeader();
    EXPECT_GE(header->sectionSize(0), vb::TwipsToPixels(480));
    EXPECT_GT(header->sectionSize(1), header->sectionSize(0));
    EXPECT_LE(header->sectionSize(2), vb::TwipsToPixels(3600));

    // Cut down behind the view's back (a reader that failed after clearing,
    // say): the rows the view still counts read empty, and it paints.
    grid_.scrollToBottom();
    cells.SetRows(2);
    cells.SetCols(2);
    EXPECT_EQ(model->data(model->index(4999, 2), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    EXPECT_NO_THROW(grid_.grab());
    grid_.CellsChanged();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->columnCount(), 2);
}

struct Refusal {
    const char* what;
    std::function<void(vb::FlexGrid&)> statement;
    long number;
};

TEST_F(FlexGridTest, RefusesWhatTheCellsRefuse) {
    grid_.setRows(2);
    grid_.setCols(2);
    const Refusal cases[] = {
        {"rows below 0", [](vb::FlexGrid& g) { g.setRows(-1); }, 380},
        {"columns below 0", [](vb::FlexGrid& g) { g.setCols(-1); }, 380},
        {"reading after the last row", [](vb::FlexGrid& g) { g.TextMatrix(2, 0); }, 381},
        {"writing after the last column",
         [](vb::FlexGrid& g) { g.setTextMatrix(0, 2, QStringLiteral("x")); }, 381},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf([&] { c.statement(grid_); }), c.number);
    }
    EXPECT_EQ(grid_.Rows(), 2);
    EXPECT_EQ(grid_.Cols(), 2);
}

} // namespace
