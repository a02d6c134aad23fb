#pragma once
// A static client-side record set: the rows of a SELECT held in memory with
// their row identities, as ADO's static cursor gave them.
//
//  - RecordCount is exact; AddNew and Delete adjust it.
//  - Moving off a row with pending changes, restoring a bookmark, Find and
//    AddNew save the pending row first. Update and Delete write through at
//    once, one statement each, and only the columns that were written. A row
//    written again with the values it was read with is left alone when the
//    file still holds them.
//  - Fields are read and written by name; a name the record set does not
//    hold raises 3265, a field of no current row 3021.
//  - Values are converted on write as Jet converted them: a text into a date
//    field by the program's date reading, a text into a number field; a value
//    that does not convert, or a text longer than its field, raises -2147217887.
//  - Find takes a criterion "FIELD='value'" (quotes doubled inside), searches
//    forward from the current row without regard to case, and leaves the
//    record set at EOF when nothing matches.
//  - MoveComplete runs after every move, the program's own included; it may move again.
//  - Bound controls listen on the hooks (Hook::Listen) and read the rows by
//    index; their listeners run before the program's handler.

#include "Database.h"
#include "Hook.h"
#include "Variant.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QVector>

namespace vb {

enum EditModeEnum : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };

class Recordset;

// One field of the current row.
class Field {
public:
    Field(Recordset& recordset, int index) : recordset_(&recordset), index_(index) {}

    QString Name() const;
    Variant Value() const;
    void setValue(const Variant& value);
    Field& operator=(const Variant& value) {
        setValue(value);
        return *this;
    }
    int DefinedSize() const;
    FieldKind Type() const;

private:
    Recordset* recordset_;
    int index_;
};

class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens the rows of a SELECT and stands on the first one. A statement that
    // returns no rows (ALTER TABLE ...) is carried out and leaves the record set closed.
    void Open(std::shared_ptr<Database> database, const QString& sql);
    void Close();
    bool IsOpen() const { return open_; }
    // The database the record set was opened on (none while it is closed).
    const std::shared_ptr<Database>& ActiveConnection() const { return database_; }
    // Reads the rows again and stands on the first one.
    void Requery();

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool Bof() const { return position_ < 0 || rows_.isEmpty(); }
    bool Eof() const { return position_ >= rows_.size() || rows_.isEmpty(); }
    int AbsolutePosition() const { return Bof() || Eof() ? -1 : position_ + 1; }
    // Stands on the row at a position (1 to RecordCount), saving the pending row first.
    void setAbsolutePosition(int position);

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    // The identity of the current row; standing on it again later finds the same row.
    qint64 Bookmark() const;
    void setBookmark(qint64 bookmark);

    void Find(const QString& criterion);
    // Finds the first row whose field equals the value (compared as values, text without regard to
    // case).
    void FindValue(const QString& field, const Variant& value);

    void AddNew();
    void Update();
    void CancelUpdate();
    // Drops a pending edit and reads the current row again from the file, so
    // that it holds what is stored (after work on it was rolled back).
    void Resync();
    void Delete();
    int EditMode() const { return editMode_; }

    int FieldCount() const { return static_cast<int>(columns_.size()); }
    Field Fields(int index);
    Field Fields(const QString& name);
    bool HasField(const QString& name) const { return IndexOf(name) >= 0; }
    // The column of a field for ValueAt; -1 when the record set does not hold it.
    int FieldIndex(const QString& name) const { return IndexOf(name); }

    // Marks the current row edited without writing a field (a bound box was typed into).
    void BeginEdit();

    // Reading for views over all rows: the value at a row index (0 to
    // RecordCount - 1) and column, Empty outside them; the current row stays.
    Variant ValueAt(int row, int column) const;
    // The index of the current row; -1 when there is none (BOF, EOF, a deleted row).
    int CurrentIndex() const;
    // Changes whenever the rows are read afresh or dropped (Open, Requery, Close).
    int Generation() const { return generation_; }
    // Whether another connection (another data control, another program) has
    // stored changes in the file since the rows were read.
    bool ChangedSinceRead() const;

    Hook<> MoveComplete;
    // Runs when a pending row is about to be saved, so that bound controls can
    // write their text into it first.
    Hook<> WillSave;
    // Runs after a field of the current row was written (its column index).
    Hook<int> FieldWritten;
    // Runs after CancelUpdate put the row back (or dropped the added one).
    Hook<> UpdateCancelled;

private:
    friend class Field;
    friend class RecordsetWriteBatch;
    struct Column {
        QString name;
        ColumnType type;
    };
    struct Row {
        qint64 rowid = -1;
        QVector<Variant> values;
    };

    void Load();
    qint64 DataVersion() const;
    int IndexOf(const QString& name) const;
    Row& CurrentRow();
    const Row& CurrentRow() const;
    void RequireOpen() const;
    void SavePending();
    void Moved();
    Variant Read(sqlite3_stmt* statement, int column, const ColumnType& type) const;
    void Bind(sqlite3_stmt* statement, int parameter, const Variant& value,
              const ColumnType& type) const;
    Variant Converted(const Variant& value, const Column& column) const;
    void Reread(Row& row);
    // Whether the stored row holds the row's values in the given columns.
    bool StoredRowHolds(const Row& row, const QVector<int>& indexes);

    std::shared_ptr<Database> database_;
    QString sql_;
    QString table_;
    bool open_ = false;
    int generation_ = 0;
    qint64 dataVersion_ = 0; // the file's change count for other connections, when read
    QVector<Column> columns_;
    QHash<QString, int> columnIndex_; // upper-cased name -> column
    QList<Row> rows_;
    int position_ = -1;
    int addedFrom_ = -1; // where AddNew came from, for CancelUpdate
    bool currentDeleted_ = false;
    int editMode_ = adEditNone;
    Row saved_;             // the current row as it was before the pending edit
    QVector<bool> changed_; // the columns the pending edit wrote
    struct {
        QVector<int> indexes;
        QString sql;
    } compared_; // the last comparison of stored values, for StoredRowHolds
};

// While it lives, the rows the record set saves go into one transaction of
// its database. A walk that saves every row thus commits once instead of once
// per row. Commit ends it and raises when the rows cannot be stored (they are
// then rolled back, and the record set holds values the file does not); a
// batch ended by an error commits what was saved before it. Inside another
// transaction it does nothing. What is stored, and when each row is saved,
// stays as without it.
class RecordsetWriteBatch {
public:
    explicit RecordsetWriteBatch(Recordset& recordset);
    ~RecordsetWriteBatch();
    RecordsetWriteBatch(const RecordsetWriteBatch&) = delete;
    RecordsetWriteBatch& operator=(const RecordsetWriteBatch&) = delete;

    void Commit();

private:
    std::shared_ptr<Database> database_;
};

} // namespace vb
