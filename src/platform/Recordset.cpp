#include "Recordset.h"

#include "VbError.h"
#include "VbNumber.h"

#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace vb {

namespace {

constexpr long ArgumentsWrongType = 3001;
const QString RowIdColumn = QStringLiteral("__rowid__");

QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString TextOf(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// Dates are kept as ISO text: "YYYY-MM-DD", with " HH:MM:SS" only when there is a time of day.
QString IsoText(const vb::Date& date) {
    const double serial = date.Serial();
    const double whole = std::trunc(serial);
    const vb::Date day = vb::Date::FromSerial(whole);
    const long seconds = std::lround(std::fabs(serial - whole) * 86400.0);
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(day.Year(), 4, 10, QLatin1Char('0'))
                       .arg(day.Month(), 2, 10, QLatin1Char('0'))
                       .arg(day.Day(), 2, 10, QLatin1Char('0'));
    if (seconds > 0 && seconds < 86400)
        text += QStringLiteral(" %1:%2:%3")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return text;
}

bool ParseIso(const QString& text, vb::Date& date) {
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d*)?)?)?\\s*$"));
    const auto match = iso.match(text);
    if (!match.hasMatch()) return false;
    const int year = match.captured(1).toInt(), month = match.captured(2).toInt(),
              day = match.captured(3).toInt();
    if (month < 1 || month > 12 || day < 1 || day > QDate(year, month, 1).daysInMonth()) return false;
    const double whole = vb::Date::FromYMD(year, month, day).Serial();
    const double time = (match.captured(4).toInt() * 3600 + match.captured(5).toInt() * 60 +
                         match.captured(6).toInt()) /
                        86400.0;
    date = vb::Date::FromSerial(whole < 0 ? whole - time : whole + time);
    return true;
}

[[noreturn]] void RaiseConversion(const QString& field, const QString& why) {
    Raise(ErrNo::MultipleStepFailed,
          QStringLiteral("Multiple-step operation generated errors. Check each status value. "
                         "(%1: %2)")
              .arg(field, why));
}

} // namespace

// --- Field ------------------------------------------------------------------

QString Field::Name() const { return recordset_->columns_[index_].name; }
int Field::DefinedSize() const { return recordset_->columns_[index_].type.definedSize; }
FieldKind Field::Type() const { return recordset_->columns_[index_].type.kind; }
Variant Field::Value() const { return recordset_->CurrentRow().values[index_]; }

void Field::setValue(const Variant& value) {
    Recordset& set = *recordset_;
    Recordset::Row& row = set.CurrentRow();
    const Variant stored = set.Converted(value, set.columns_[index_]);
    set.BeginEdit();
    row.values[index_] = stored;
    set.changed_[index_] = true;
    if (set.FieldWritten) {
        const auto handler = set.FieldWritten;
        handler(index_);
    }
}

// --- Opening and reading ----------------------------------------------------

void Recordset::Open(std::shared_ptr<Database> database, const QString& sql) {
    Close();
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!select.match(sql).hasMatch()) {
        database->Execute(sql);
        return;
    }
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+[\\[\"]?([\\w]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    database_ = std::move(database);
    sql_ = sql.trimmed();
    table_ = from.match(sql_).captured(1);
    Load();
}

void Recordset::Close() {
    database_.reset();
    open_ = false;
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
    withRowId.replace(select, QStringLiteral("SELECT rowid AS %1, ").arg(RowIdColumn));

    // A statement of its own: the rows are read to the end here and now.
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = withRowId.toUtf8();
    const int rc = sqlite3_prepare_v2(database_->Handle(), text.constData(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        database_->RaiseLastError(rc, sql_);
    }
    columns_.clear();
    const int count = sqlite3_column_count(statement);
    for (int i = 1; i < count; ++i) {
        const char* declared = sqlite3_column_decltype(statement, i);
        columns_.append({QString::fromUtf8(sqlite3_column_name(statement, i)),
                         ColumnType::FromDeclared(QString::fromUtf8(declared ? declared : ""))});
    }
    columnIndex_.clear();
    for (int i = 0; i < columns_.size(); ++i) columnIndex_.insert(columns_[i].name.toUpper(), i);
    rows_.clear();
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        row.rowid = sqlite3_column_int64(statement, 0);
        row.values.reserve(columns_.size());
        for (int i = 1; i < count; ++i) row.values.append(Read(statement, i, columns_[i - 1].type));
        rows_.append(std::move(row));
    }
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE) database_->RaiseLastError(step, sql_);

    open_ = true;
    editMode_ = adEditNone;
    currentDeleted_ = false;
    position_ = rows_.isEmpty() ? -1 : 0;
    Moved();
}

Variant Recordset::Read(sqlite3_stmt* statement, int column, const ColumnType& type) const {
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL) return Variant::Null();
    const bool stringy = storage == SQLITE_TEXT || storage == SQLITE_BLOB;
    switch (type.kind) {
    case FieldKind::Text:
        return stringy ? Variant(TextOf(statement, column))
                       : Variant(CStr(sqlite3_column_double(statement, column)));
    case FieldKind::Number:
        if (!stringy) return Variant(sqlite3_column_double(statement, column));
        if (const QString text = TextOf(statement, column); IsNumeric(text)) return Variant(CDbl(text));
        else return Variant(text);
    case FieldKind::Date: {
        if (!stringy) return Variant(vb::Date::FromSerial(sqlite3_column_double(statement, column)));
        const QString text = TextOf(statement, column);
        vb::Date date;
        if (ParseIso(text, date) || TryParseDate(text, date)) return Variant(date);
        return Variant(text);
    }
    }
    return Variant::Null();
}

// --- Writing ----------------------------------------------------------------

Variant Recordset::Converted(const Variant& value, const Column& column) const {
    if (value.IsNull() || value.IsEmpty()) return Variant::Null();
    switch (column.type.kind) {
    case FieldKind::Text: {
        const QString text = value.Text();
        if (!column.type.memo && text.size() > column.type.definedSize)
            RaiseConversion(column.name, QStringLiteral("the text is longer than the field"));
        return Variant(text);
    }
    case FieldKind::Number:
        if (value.type() != Variant::Type::Text) return Variant(value.Number());
        if (!IsNumeric(value.Text())) RaiseConversion(column.name, QStringLiteral("not a number"));
        return Variant(CDbl(value.Text()));
    case FieldKind::Date: {
        if (value.type() != Variant::Type::Text) return Variant(vb::Date::FromSerial(value.Number()));
        vb::Date date;
        if (!TryParseDate(value.Text(), date) && !ParseIso(value.Text(), date))
            RaiseConversion(column.name, QStringLiteral("not a date"));
        return Variant(date);
    }
    }
    return value;
}

void Recordset::Bind(sqlite3_stmt* statement, int parameter, const Variant& value,
                     const ColumnType& type) const {
    if (value.IsNull() || value.IsEmpty()) {
        sqlite3_bind_null(statement, parameter);
    } else if (type.kind == FieldKind::Date) {
        const QByteArray text = IsoText(value.DateValue()).toUtf8();
        sqlite3_bind_text(statement, parameter, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    } else if (type.kind == FieldKind::Number) {
        sqlite3_bind_double(statement, parameter, value.Number());
    } else {
        const QByteArray text = value.Text().toUtf8();
        sqlite3_bind_text(statement, parameter, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
}

void Recordset::BeginEdit() {
    Row& row = CurrentRow();
    if (editMode_ != adEditNone) return;
    saved_ = row;
    changed_.fill(false, columns_.size());
    editMode_ = adEditInProgress;
}

void Recordset::Update() {
    RequireOpen();
    if (editMode_ == adEditNone) return;
    if (WillSave) {
        const auto handler = WillSave;
        handler();
    }
    Row& row = CurrentRow();
    QStringList names;
    QVector<int> indexes;
    for (int i = 0; i < columns_.size(); ++i)
        if (changed_.value(i)) {
            names << Quoted(columns_[i].name);
            indexes << i;
        }

    if (editMode_ == adEditAdd) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(table_));
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(Quoted(table_), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        Statement& insert = database_->Prepare(sql);
        insert.Reset();
        for (int i = 0; i < indexes.size(); ++i)
            Bind(insert.Handle(), i + 1, row.values[indexes[i]], columns_[indexes[i]].type);
        insert.Step();
        insert.Reset();
        row.rowid = sqlite3_last_insert_rowid(database_->Handle());
        Reread(row); // the defaults of the columns not written
    } else if (!names.isEmpty()) {
        QStringList assignments;
        for (const QString& name : names) assignments << name + QStringLiteral("=?");
        Statement& update = database_->Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
                                                   .arg(Quoted(table_), assignments.join(QLatin1Char(','))));
        update.Reset();
        for (int i = 0; i < indexes.size(); ++i)
            Bind(update.Handle(), i + 1, row.values[indexes[i]], columns_[indexes[i]].type);
        sqlite3_bind_int64(update.Handle(), static_cast<int>(indexes.size()) + 1, row.rowid);
        update.Step();
        update.Reset();
    }
    editMode_ = adEditNone;
}

void Recordset::Reread(Row& row) {
    QStringList names;
    for (const Column& column : columns_) names << Quoted(column.name);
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
    if (editMode_ == adEditAdd) {
        rows_.removeAt(position_);
        position_ = std::min(addedFrom_, static_cast<int>(rows_.size()) - 1);
    } else if (editMode_ == adEditInProgress) {
        CurrentRow() = saved_;
    }
    editMode_ = adEditNone;
}

void Recordset::AddNew() {
    RequireOpen();
    SavePending();
    Row row;
    row.values.fill(Variant::Null(), columns_.size());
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
    CurrentRow();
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
    rows_.removeAt(position_);
    currentDeleted_ = true;
    Moved();
}

// --- Moving -----------------------------------------------------------------

void Recordset::SavePending() {
    if (editMode_ != adEditNone) Update();
}

void Recordset::Moved() {
    if (MoveComplete) {
        const auto handler = MoveComplete; // the handler may replace itself
        handler();
    }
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
    position_ = static_cast<int>(rows_.size()) - 1;
    Moved();
}

void Recordset::MoveNext() {
    RequireOpen();
    SavePending();
    if (currentDeleted_) {
        currentDeleted_ = false; // the next row has moved into the deleted one's place
    } else {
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
        --position_;
    } else {
        if (Bof()) Raise(ErrNo::NoCurrentRecord);
        --position_;
    }
    Moved();
}

qint64 Recordset::Bookmark() const { return CurrentRow().rowid; }

void Recordset::setBookmark(qint64 bookmark) {
    RequireOpen();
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

void Recordset::Find(const QString& criterion) {
    static const QRegularExpression quoted(
        QStringLiteral("^\\s*\\[?(\\w+)\\]?\\s*=\\s*'((?:[^']|'')*)'\\s*$"));
    static const QRegularExpression bare(QStringLiteral("^\\s*\\[?(\\w+)\\]?\\s*=\\s*([^'\\s]+)\\s*$"));
    if (const auto match = quoted.match(criterion); match.hasMatch()) {
        // The literal's doubled quotes and doubled stars each stand for one.
        QString literal = match.captured(2);
        literal.replace(QStringLiteral("''"), QStringLiteral("'"));
        literal.replace(QStringLiteral("**"), QStringLiteral("*"));
        FindValue(match.captured(1), Variant(literal));
        return;
    }
    if (const auto match = bare.match(criterion); match.hasMatch() && IsNumeric(match.captured(2))) {
        FindValue(match.captured(1), Variant(CDbl(match.captured(2))));
        return;
    }
    Raise(ArgumentsWrongType, QStringLiteral("Arguments are of the wrong type, are out of acceptable "
                                             "range, or are in conflict with one another."));
}

void Recordset::FindValue(const QString& field, const Variant& value) {
    RequireOpen();
    const int column = IndexOf(field);
    if (column < 0) Raise(ErrNo::FieldNotFound);
    SavePending();
    int start = currentDeleted_ || Bof() ? std::max(position_, 0) : position_;
    currentDeleted_ = false;
    const bool asText = value.type() == Variant::Type::Text;
    const QString wanted = asText ? value.Text() : QString();
    position_ = static_cast<int>(rows_.size()); // EOF unless found
    for (int i = start; i < rows_.size(); ++i) {
        const Variant& candidate = rows_[i].values[column];
        if (candidate.IsNull() || candidate.IsEmpty()) continue;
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
    return Field(*this, index);
}

Field Recordset::Fields(const QString& name) {
    RequireOpen();
    const int index = IndexOf(name);
    if (index < 0) Raise(ErrNo::FieldNotFound);
    return Field(*this, index);
}

void Recordset::RequireOpen() const {
    if (!open_) Raise(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}

Recordset::Row& Recordset::CurrentRow() {
    return const_cast<Row&>(static_cast<const Recordset*>(this)->CurrentRow());
}

const Recordset::Row& Recordset::CurrentRow() const {
    RequireOpen();
    if (currentDeleted_)
        Raise(ErrNo::NoCurrentRecord, QStringLiteral("Row handle referred to a deleted row."));
    if (Bof() || Eof()) Raise(ErrNo::NoCurrentRecord);
    return rows_[position_];
}

} // namespace vb
