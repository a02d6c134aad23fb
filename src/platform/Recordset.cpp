/*
 * Holds the rows of one SELECT in memory and writes changes back to SQLite a row at a time, each
 * found by its rowid. Load reads the whole result, and the cursor then moves over rows_ by index.
 * Writing a field changes the current row in memory and marks the column; Update turns the marks
 * into an INSERT or UPDATE, and the moves call it first for a pending edit. position_ and
 * currentDeleted_ together say which row is current, and CurrentRow checks both.
 * RecordsetWriteBatch puts many such writes into one transaction.
 */
#include "Recordset.h"

#include "StoredValue.h"
#include "VbError.h"
#include "VbNumber.h"

#include <cmath>
#include <QRegularExpression>
#include <sqlite3.h>
#include <utility>

namespace vb {

namespace {

constexpr long ArgumentsWrongType = 3001;
const QString RowIdColumn = QStringLiteral("__rowid__");

// Doubling the inner quotes keeps the name one identifier: a"b becomes "a""b".
QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

// --- Field ------------------------------------------------------------------

QString Field::Name() const {
    return recordset_->columns_[index_].name;
}
int Field::DefinedSize() const {
    return recordset_->columns_[index_].type.definedSize;
}
FieldKind Field::Type() const {
    return recordset_->columns_[index_].type.kind;
}
Variant Field::Value() const {
    return recordset_->CurrentRow().values[index_];
}

void Field::setValue(const Variant& value) {
    Recordset& set = *recordset_;
    Recordset::Row& row = set.CurrentRow();
    // Converted before the edit begins, so a value that raises here leaves neither the row nor the
    // edit mode changed.
    const Variant stored = set.Converted(value, set.columns_[index_]);
    // Must come before the assignment: it copies the row to saved_, which CancelUpdate puts back.
    set.BeginEdit();
    row.values[index_] = stored;
    set.changed_[index_] = true;
    set.FieldWritten(index_);
}

// --- Opening and reading ----------------------------------------------------

void Recordset::Open(std::shared_ptr<Database> database, const QString& sql) {
    Close();
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Any other statement is run at once, and the record set stays closed.
    if (!select.match(sql).hasMatch()) {
        database->Execute(sql);
        return;
    }
    // The word after FROM becomes the table that later writes go to; Orders and [Orders] both give
    // Orders.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+[\\[\"]?([\\w]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    database_ = std::move(database);
    sql_ = sql.trimmed();
    table_ = from.match(sql_).captured(1);
    Load();
}

// An edit in progress is dropped here, not saved as the moves and Requery do.
void Recordset::Close() {
    database_.reset();
    open_ = false;
    ++generation_;
    columns_.clear();
    columnIndex_.clear();
    rows_.clear();
    position_ = -1;
    currentDeleted_ = false;
    editMode_ = adEditNone;
}

void Recordset::Requery() {
    RequireOpen();
    SavePending();
    Load();
}

void Recordset::Load() {
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString withRowId = sql_;
    // SELECT Name FROM T becomes SELECT rowid AS __rowid__, Name FROM T. Without the rowid no row
    // could be written back.
    withRowId.replace(select, QStringLiteral("SELECT rowid AS %1, ").arg(RowIdColumn));

    // Taken before the rows: a change stored meanwhile counts as one since.
    dataVersion_ = DataVersion();
    // A statement of its own: the rows are read to the end here and now.
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = withRowId.toUtf8();
    const int rc =
        sqlite3_prepare_v2(database_->Handle(), text.constData(), -1, &statement, nullptr);
    // Checked before the old columns and rows are cleared.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        database_->RaiseLastError(rc);
    }
    columns_.clear();
    const int count = sqlite3_column_count(statement);
    // Column 0 is the added rowid, so result column i belongs to columns_[i - 1].
    for (int i = 1; i < count; ++i) {
        // SQLite gives null for an expression, which has no declared type.
        const char* declared = sqlite3_column_decltype(statement, i);
        columns_.append({QString::fromUtf8(sqlite3_column_name(statement, i)),
                         ColumnType::FromDeclared(QString::fromUtf8(declared ? declared : ""))});
    }
    columnIndex_.clear();
    // Upper case here and in IndexOf makes names match in any case. Of two columns with the same
    // name, the later one is found.
    for (int i = 0; i < columns_.size(); ++i)
        columnIndex_.insert(columns_[i].name.toUpper(), i);
    // The kept comparison names columns by index, and those may now mean other columns.
    compared_ = {};
    rows_.clear();
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        row.rowid = sqlite3_column_int64(statement, 0);
        row.values.reserve(columns_.size());
        for (int i = 1; i < count; ++i)
            row.values.append(Read(statement, i, columns_[i - 1].type));
        rows_.append(std::move(row));
    }
    // Finalized before the result is checked, so that an error raised below does not leave the
    // statement open.
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE) database_->RaiseLastError(step);

    open_ = true;
    ++generation_;
    editMode_ = adEditNone;
    currentDeleted_ = false;
    position_ = rows_.isEmpty() ? -1 : 0;
    Moved();
}

// SQLite changes this number when another connection commits, not for commits on this one. So
// ChangedSinceRead does not notice what was written through the same connection.
qint64 Recordset::DataVersion() const {
    Statement& version = database_->Prepare(QStringLiteral("PRAGMA data_version"));
    version.Reset();
    const qint64 value = version.Step() ? sqlite3_column_int64(version.Handle(), 0) : 0;
    version.Reset();
    return value;
}

bool Recordset::ChangedSinceRead() const {
    return open_ && DataVersion() != dataVersion_;
}

Variant Recordset::Read(sqlite3_stmt* statement, int column, const ColumnType& type) const {
    return ReadStored(statement, column, type);
}

// --- Writing ----------------------------------------------------------------

Variant Recordset::Converted(const Variant& value, const Column& column) const {
    return ConvertedForColumn(value, column.name, column.type);
}

void Recordset::Bind(sqlite3_stmt* statement, int parameter, const Variant& value,
                     const ColumnType& type) const {
    BindStored(statement, parameter, value, type);
}

void Recordset::BeginEdit() {
    Row& row = CurrentRow();
    // Only the first write of an edit takes the copy. A second field, or a field of a new row,
    // must leave saved_ and the marks as they are.
    if (editMode_ != adEditNone) return;
    saved_ = row;
    changed_.fill(false, columns_.size());
    editMode_ = adEditInProgress;
}

void Recordset::Update() {
    RequireOpen();
    if (editMode_ == adEditNone) return;
    // Called before the marks are collected, so a field written during this call is saved as well.
    WillSave();
    Row& row = CurrentRow();
    QStringList names;
    QVector<int> indexes;
    const bool adding = editMode_ == adEditAdd;
    // A new row has nothing stored to compare with, so it always counts as different.
    bool differs = adding;
    for (int i = 0; i < columns_.size(); ++i) {
        if (!changed_.value(i)) continue;
        names << Quoted(columns_[i].name);
        indexes << i;
        if (!adding && !(row.values[i] == saved_.values[i])) differs = true;
    }
    // A stored row written again with the values this record set read needs
    // no write, as long as the file itself still holds them: another record
    // set may have changed the row since.
    if (!differs && !indexes.isEmpty() && StoredRowHolds(row, indexes)) indexes.clear();
    // names must follow indexes, or an UPDATE would be built with no values bound to its columns.
    if (!adding && indexes.isEmpty()) names.clear();

    if (adding) {
        QString sql;
        // SQL allows no empty column list, so a new row without a written field needs a form of
        // its own.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(table_));
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(Quoted(table_), names.join(QLatin1Char(',')),
                           marks.join(QLatin1Char(',')));
        }
        Statement& insert = database_->Prepare(sql);
        insert.Reset();
        for (int i = 0; i < indexes.size(); ++i)
            Bind(insert.Handle(), i + 1, row.values[indexes[i]], columns_[indexes[i]].type);
        insert.Step();
        insert.Reset();
        // Read before any other insert on this connection can replace it. From here on the row can
        // be updated and deleted like one that was loaded.
        row.rowid = sqlite3_last_insert_rowid(database_->Handle());
        Reread(row); // the defaults of the columns not written
    } else if (!names.isEmpty()) {
        QStringList assignments;
        for (const QString& name : names)
            assignments << name + QStringLiteral("=?");
        Statement& update =
            database_->Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
                                   .arg(Quoted(table_), assignments.join(QLatin1Char(','))));
        update.Reset();
        for (int i = 0; i < indexes.size(); ++i)
            Bind(update.Handle(), i + 1, row.values[indexes[i]], columns_[indexes[i]].type);
        // The rowid's mark comes after those of the values: with two columns written it is
        // parameter 3.
        sqlite3_bind_int64(update.Handle(), static_cast<int>(indexes.size()) + 1, row.rowid);
        update.Step();
        update.Reset();
    }
    // Reached only when nothing above raised; otherwise the edit stays open and can be saved again
    // or cancelled.
    editMode_ = adEditNone;
}

bool Recordset::StoredRowHolds(const Row& row, const QVector<int>& indexes) {
    // A walk writes the same columns row after row: the statement is made once for them.
    if (indexes != compared_.indexes) {
        QStringList tests;
        // IS lets null equal null, where = would give null. BINARY overrides the column's own
        // collation, so abc against ABC counts as a change. With two columns the tests use ?1 and
        // ?2, and the rowid is ?3.
        for (int i = 0; i < indexes.size(); ++i)
            tests << QStringLiteral("%1 IS ?%2 COLLATE BINARY")
                         .arg(Quoted(columns_[indexes[i]].name))
                         .arg(i + 1);
        compared_ = {indexes, QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?%3")
                                  .arg(tests.join(QStringLiteral(" AND ")), Quoted(table_))
                                  .arg(indexes.size() + 1)};
    }
    Statement& compare = database_->Prepare(compared_.sql);
    compare.Reset();
    for (int i = 0; i < indexes.size(); ++i)
        Bind(compare.Handle(), i + 1, row.values[indexes[i]], columns_[indexes[i]].type);
    sqlite3_bind_int64(compare.Handle(), static_cast<int>(indexes.size()) + 1, row.rowid);
    // A row that is gone holds nothing to write over either.
    const bool holds = !compare.Step() || sqlite3_column_int(compare.Handle(), 0) != 0;
    compare.Reset();
    return holds;
}

// Takes the stored values in the order of columns_, with no rowid in front, so the indexes match
// directly. When the row is gone, the values stay as they were.
void Recordset::Reread(Row& row) {
    QStringList names;
    for (const Column& column : columns_)
        names << Quoted(column.name);
    Statement& read = database_->Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                             .arg(names.join(QLatin1Char(',')), Quoted(table_)));
    read.Reset();
    sqlite3_bind_int64(read.Handle(), 1, row.rowid);
    if (read.Step())
        for (int i = 0; i < columns_.size(); ++i)
            row.values[i] = Read(read.Handle(), i, columns_[i].type);
    read.Reset();
}

void Recordset::CancelUpdate() {
    RequireOpen();
    if (editMode_ == adEditNone) return;
    if (editMode_ == adEditAdd) {
        rows_.removeAt(position_);
        // Back to where AddNew was called, but at most to the last row: with 5 rows and the cursor
        // at the end (5), this gives min(5, 4) = 4. With no rows left it gives -1.
        position_ = std::min(addedFrom_, static_cast<int>(rows_.size()) - 1);
    } else {
        CurrentRow() = saved_;
    }
    editMode_ = adEditNone;
    UpdateCancelled();
}

void Recordset::Resync() {
    RequireOpen();
    // A new row has nothing stored to read again, so it is taken back instead.
    if (editMode_ == adEditAdd) {
        CancelUpdate();
        return;
    }
    Row& row = CurrentRow();
    // The unsaved values are given up before the stored ones replace them, so no later move tries
    // to save them.
    editMode_ = adEditNone;
    Reread(row);
    UpdateCancelled();
}

void Recordset::AddNew() {
    RequireOpen();
    SavePending();
    Row row;
    // The nulls are placeholders: only fields written afterwards go into the INSERT, and Update
    // reads the table's defaults back.
    row.values.fill(Variant::Null(), columns_.size());
    // Taken after the pending edit is saved and before the cursor moves, for CancelUpdate to
    // return to.
    addedFrom_ = position_;
    rows_.append(std::move(row));
    position_ = static_cast<int>(rows_.size()) - 1;
    currentDeleted_ = false;
    changed_.fill(false, columns_.size());
    editMode_ = adEditAdd;
    Moved();
}

void Recordset::Delete() {
    RequireOpen();
    // Called for its checks alone: it raises when there is no current row.
    CurrentRow();
    // The new row is not in the table yet, so cancelling it is all that is needed.
    if (editMode_ == adEditAdd) {
        CancelUpdate();
        return;
    }
    if (editMode_ == adEditInProgress) CancelUpdate();
    Statement& remove =
        database_->Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(Quoted(table_)));
    remove.Reset();
    sqlite3_bind_int64(remove.Handle(), 1, rows_[position_].rowid);
    remove.Step();
    remove.Reset();
    // position_ now points at the following row, and the flag keeps that row from counting as
    // current. After row 2 of 0 to 4 is deleted, MoveNext stays at 2, where the old row 3 now is,
    // and MovePrevious goes to 1.
    rows_.removeAt(position_);
    currentDeleted_ = true;
    Moved();
}

// --- Moving -----------------------------------------------------------------

void Recordset::SavePending() {
    if (editMode_ != adEditNone) Update();
}

void Recordset::Moved() {
    MoveComplete();
}

void Recordset::MoveFirst() {
    RequireOpen();
    SavePending();
    currentDeleted_ = false;
    position_ = rows_.isEmpty() ? -1 : 0;
    Moved();
}

void Recordset::MoveLast() {
    RequireOpen();
    SavePending();
    currentDeleted_ = false;
    // With no rows this gives -1, as MoveFirst does.
    position_ = static_cast<int>(rows_.size()) - 1;
    Moved();
}

void Recordset::MoveNext() {
    RequireOpen();
    SavePending();
    if (currentDeleted_) {
        currentDeleted_ = false; // the next row has moved into the deleted one's place
    } else {
        // The last row may still be left: of 5 rows, 4 goes to 5, the end, and only the next call
        // raises.
        if (Eof()) Raise(ErrNo::NoCurrentRecord);
        ++position_;
    }
    Moved();
}

void Recordset::MovePrevious() {
    RequireOpen();
    SavePending();
    if (currentDeleted_) {
        currentDeleted_ = false;
        // Needs no check for the beginning: after row 0 was deleted this gives -1, which is before
        // the first row.
        --position_;
    } else {
        if (Bof()) Raise(ErrNo::NoCurrentRecord);
        --position_;
    }
    Moved();
}

void Recordset::setAbsolutePosition(int position) {
    RequireOpen();
    // Positions count from 1. The check comes before SavePending, so a bad position leaves the
    // edit pending.
    if (position < 1 || position > rows_.size())
        Raise(ArgumentsWrongType,
              QStringLiteral("Arguments are of the wrong type, are out of "
                             "acceptable range, or are in conflict with one another."));
    SavePending();
    position_ = position - 1;
    currentDeleted_ = false;
    Moved();
}

qint64 Recordset::Bookmark() const {
    // A rowid rather than an index, so it still finds its row after a Requery or a deletion has
    // shifted the others.
    return CurrentRow().rowid;
}

void Recordset::setBookmark(qint64 bookmark) {
    RequireOpen();
    // Saved before the search, so the edit is stored even when the bookmark turns out not to be
    // valid.
    SavePending();
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid == bookmark) {
            position_ = i;
            currentDeleted_ = false;
            Moved();
            return;
        }
    Raise(ErrNo::NoCurrentRecord, QStringLiteral("The bookmark is not valid."));
}

// Takes a single test for equality, such as Name = 'O''Brien' or [Qty] = 12; anything else raises,
// including a bare word that is not a number.
void Recordset::Find(const QString& criterion) {
    static const QRegularExpression quoted(
        QStringLiteral("^\\s*\\[?(\\w+)\\]?\\s*=\\s*'((?:[^']|'')*)'\\s*$"));
    static const QRegularExpression bare(
        QStringLiteral("^\\s*\\[?(\\w+)\\]?\\s*=\\s*([^'\\s]+)\\s*$"));
    if (const auto match = quoted.match(criterion); match.hasMatch()) {
        // The literal's doubled quotes and doubled stars each stand for one.
        QString literal = match.captured(2);
        literal.replace(QStringLiteral("''"), QStringLiteral("'"));
        literal.replace(QStringLiteral("**"), QStringLiteral("*"));
        FindValue(match.captured(1), Variant(literal));
        return;
    }
    if (const auto match = bare.match(criterion);
        match.hasMatch() && IsNumeric(match.captured(2))) {
        FindValue(match.captured(1), Variant(CDbl(match.captured(2))));
        return;
    }
    Raise(ArgumentsWrongType,
          QStringLiteral("Arguments are of the wrong type, are out of acceptable "
                         "range, or are in conflict with one another."));
}

void Recordset::FindValue(const QString& field, const Variant& value) {
    RequireOpen();
    const int column = IndexOf(field);
    if (column < 0) Raise(ErrNo::FieldNotFound);
    SavePending();
    // The search starts at the current row itself, so repeating it without a move finds the same
    // row again. From before the first row, -1 becomes 0; after a deletion it starts at the row
    // that moved up.
    int start = currentDeleted_ || Bof() ? std::max(position_, 0) : position_;
    currentDeleted_ = false;
    const bool asText = value.type() == Variant::Type::Text;
    const QString wanted = asText ? value.Text() : QString();
    position_ = static_cast<int>(rows_.size()); // EOF unless found
    for (int i = start; i < rows_.size(); ++i) {
        const Variant& candidate = rows_[i].values[column];
        // Null and empty values match no criterion.
        if (candidate.IsNull() || candidate.IsEmpty()) continue;
        // Text is compared without regard to case. A number matches only values that are not text,
        // so 12 does not find a text field holding 12.
        const bool same = asText ? candidate.Text().compare(wanted, Qt::CaseInsensitive) == 0
                                 : candidate.type() != Variant::Type::Text &&
                                       candidate.Number() == value.Number();
        if (same) {
            position_ = i;
            break;
        }
    }
    Moved();
}

// --- Fields -----------------------------------------------------------------

int Recordset::IndexOf(const QString& name) const {
    return columnIndex_.value(name.trimmed().toUpper(), -1);
}

Field Recordset::Fields(int index) {
    RequireOpen();
    if (index < 0 || index >= columns_.size()) Raise(ErrNo::FieldNotFound);
    // The field keeps the record set and the index, not a row: it reads and writes whichever row
    // is current at that moment.
    return Field(*this, index);
}

Field Recordset::Fields(const QString& name) {
    RequireOpen();
    const int index = IndexOf(name);
    if (index < 0) Raise(ErrNo::FieldNotFound);
    return Field(*this, index);
}

Variant Recordset::ValueAt(int row, int column) const {
    // Raises nothing: a place outside the rows or columns gives an empty value.
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size()) return {};
    return rows_[row].values[column];
}

int Recordset::CurrentIndex() const {
    return !open_ || currentDeleted_ || Bof() || Eof() ? -1 : position_;
}

void Recordset::RequireOpen() const {
    if (!open_) Raise(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}

Recordset::Row& Recordset::CurrentRow() {
    // Shares the checks of the const form. Casting const away is allowed because this record set
    // is not const here.
    return const_cast<Row&>(static_cast<const Recordset*>(this)->CurrentRow());
}

const Recordset::Row& Recordset::CurrentRow() const {
    RequireOpen();
    // Tested first, since position_ already points at the next row, which would otherwise be
    // handed out as the current one.
    if (currentDeleted_)
        Raise(ErrNo::NoCurrentRecord, QStringLiteral("Row handle referred to a deleted row."));
    if (Bof() || Eof()) Raise(ErrNo::NoCurrentRecord);
    return rows_[position_];
}

// --- Batched writing ----------------------------------------------------------

RecordsetWriteBatch::RecordsetWriteBatch(Recordset& recordset) {
    if (!recordset.open_ || !recordset.database_) return;
    sqlite3* db = recordset.database_->Handle();
    // Deferred: a walk that writes nothing takes no lock.
    if (sqlite3_get_autocommit(db) &&
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        database_ = recordset.database_;
}

RecordsetWriteBatch::~RecordsetWriteBatch() {
    if (!database_) return;
    // Ended by an error: what was saved before it stays saved, if it can be.
    sqlite3* db = database_->Handle();
    if (sqlite3_get_autocommit(db)) return; // a failure already ended the transaction
    // A COMMIT that fails can leave the transaction open, and later writes would then fall into
    // it.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void RecordsetWriteBatch::Commit() {
    // database_ is emptied before the commit, so if that raises, the destructor does not commit a
    // second time; a repeated Commit does nothing.
    if (const std::shared_ptr<Database> database = std::exchange(database_, nullptr))
        database->CommitTransaction();
}

} // namespace vb
