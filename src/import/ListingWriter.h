#pragma once
// The import's database writer, without any window: each data row of the
// source grid becomes one new listing in the table COMPS of the destination
// Ledgerly, through the mapped destination fields.
//
// The whole load is one transaction with one prepared insert: a row the
// table refuses (a key already stored, an empty address, a value that does
// not convert...) is logged "Record NOT Written" and the load goes on with
// the rows around it; a failure of the destination itself (a full disk, an
// I/O error, a locked or unopenable file) stops the load and rolls all of it
// back, so that no listing of the file is stored. A load that replaces a
// Ledgerly writes into a new file beside it, put in its place once committed.

#include "FieldMapping.h"

#include "platform/LineSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vb {
class Replacement;
class TextGrid;
} // namespace vb

namespace listing {

// The text with every character removed that is neither a digit nor a point:
// "$150,000.00" gives "150000.00", "-5" gives "5", "N/A" gives "".
QString KeepDigits(const QString& text);

// The load log, one block per load: for each row an empty line, "Row " and
// the row number with one leading blank, an empty line, one line per mapped
// value (the field, " loaded with " and the cell text as read), the insert
// statement line by line and "Record Written" or "Record NOT Written". The
// lines are made when they are read; the log keeps only each row's values.
class LoadLog : public vb::LineSource {
public:
    LoadLog();
    ~LoadLog() override;
    LoadLog(const LoadLog&) = delete;
    LoadLog& operator=(const LoadLog&) = delete;

    qsizetype LineCount() const override;
    QString Line(qsizetype index) const override;
    // Every load's lines go; a load still running goes on from its next row.
    // The log only grows while a list shows it: clear that list's lines
    // instead (it lets go of the log).
    void Clear();
    // The bytes the log keeps, for measuring.
    qsizetype MemoryBytes() const;

    // Used by the writer.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

struct RefusedRow {
    int row = 0;     // the grid row
    QString address; // the row's address as stored would have been (trimmed)
    QString reason;  // why the table refused it, in plain words
    long line = 0;   // the line of the file its record begins on (0: not known)
};

struct LoadSummary {
    int rowsRead = 0; // data rows of the grid
    int imported = 0;
    QList<RefusedRow> refused;
    bool noMapping = false;       // no mapping line at all
    bool keyUnmapped = false;     // no column feeds "Address", so no row could be written
    QStringList unusedLines;      // mapping lines that fed nothing, each once ...
    QStringList unusedReasons;    // ... why, one per line ...
    QList<qsizetype> unusedTimes; // ... and how many times the mapping holds it
    qsizetype unusedMore = 0;     // lines that fed nothing beyond those, each time counted
    // A stop: the destination failed; nothing of the load is stored.
    bool stopped = false;
    int stopRow = 0;     // the row being written when it failed (0: before the first row)
    long stopLine = 0;   // the line of the file that row's record begins on (0: not known)
    QString stopReason;  // what failed, in plain words, naming the file
    QString stopAdvice;  // what the user can do about it
    QString stopDetails; // the failure's number and the platform's words, for the details
};

struct LoadRequest {
    // Row 0 the field names, rows 1.. the records, each with the line of the
    // file it begins on as its RowData (0 when not known).
    const vb::TextGrid* grid = nullptr;
    const MasterFields* fields = nullptr;
    QStringList mappingLines;
    QString destination;  // Windows-form path of the new Ledgerly
    // When set and not yet in place, the rows go into its new file, which
    // takes the destination's place once they are committed: a load that
    // stops, or a program ended part-way, leaves the destination as it was.
    vb::Replacement* newLedgerly = nullptr;
    QDate sourceFileDate; // for the Days On Market date
};

// Writes the grid's rows; `onRow` is called at the start of each row with
// its number (for a progress bar; it may pump events). The log receives the
// lines of every row as it is written.
LoadSummary WriteListings(const LoadRequest& request, LoadLog& log,
                          const std::function<void(int row)>& onRow = {});

// What the user is shown at the end of a load: the prompt (rows read,
// imported, not imported; or what stopped the load) and its details (each
// refused row with the line of the file it comes from, its number, address
// and reason; each mapping line that fed nothing, how many times when more
// than once, and why).
QString SummaryPrompt(const LoadSummary& summary, const QString& sourcePath,
                      const QString& destination);
QString SummaryDetails(const LoadSummary& summary);

} // namespace listing
