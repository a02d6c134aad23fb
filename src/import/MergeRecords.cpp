#include "MergeRecords.h"

#include "platform/Database.h"
#include "platform/FailureWords.h"
#include "platform/KeyIndex.h"
#include "platform/Recordset.h"
#include "platform/StoredValue.h"
#include "platform/TableWriter.h"
#include "platform/VbError.h"

#include <memory>
#include <optional>
#include <QElapsedTimer>
#include <QVector>
#include <utility>
#include <vector>

namespace merge {

namespace {

const QString Table = QStringLiteral("COMPS");
const QString KeyField = QStringLiteral("CENTRALKEY");

// New records go into the file this many in one statement.
constexpr int BatchRecords = 64;
// What is written is committed about this often. A unit of work the file
// cannot store (a full disk) is written again record by record, so that every
// record before the one that fails still stays; the records a question waits
// on are committed before it, so no lock is held while the user thinks.
constexpr qint64 CommitMilliseconds = 2000;
// The key index takes its records in no order: its pages stay at hand, and
// so do the new records' pages of a merge of 100,000 records until they are
// committed (a page written out early is written again when it changes).
constexpr int MergeCacheKilobytes = 32 * 1024;

// A field of the destination's table that a source field feeds.
struct Column {
    QString name;
    vb::ColumnType type;
};

// Where the merge stopped and why.
struct Stop {
    int source = -1; // -1: not at a record
    int row = -1;
    QString reason;
    bool notStored = false; // the destination file failed, not the record
    QString advice;
    QString details;
};

Stop StopAt(int source, int row, const vb::VbError& error, bool notStored) {
    return {source, row, vb::FailureInWords(error), notStored, vb::FailureAdvice(error),
            vb::FailureDetails(error)};
}

// A record written in the open unit of work: what writing it again takes.
struct Written {
    int source;
    int row;
    bool overwrite; // its values went into the stored record of its key
};

struct Pending {
    int source;
    int row;
};

// A failure of the destination file itself (locked, full, failing, read-only)
// rather than a value or a record its table refuses.
bool OfTheFile(const vb::VbError& error) {
    switch (error.number()) {
    case vb::ErrNo::DiskFull:
    case vb::ErrNo::DeviceIO:
    case vb::ErrNo::DatabaseLocked:
    case vb::ErrNo::FileInUse:
    case vb::ErrNo::OutOfMemory:
    case vb::ErrNo::PermissionDenied:
        return true;
    default:
        return error.description().contains(QLatin1String("read-only"), Qt::CaseInsensitive);
    }
}

class Merge {
public:
    explicit Merge(const Request& request)
        : request_(request), database_(*request.destination), keys_(database_, Table, KeyField),
          writer_(database_, Table) {
        int records = 0;
        for (const Source& source : request.sources) {
            vb::Recordset& rows = *source.records;
            QVector<int> targets;
            for (int field = 0; field < rows.FieldCount(); ++field)
                targets << ColumnOf(rows.Fields(field).Name());
            targets_ << targets;
            keyFields_ << rows.FieldIndex(KeyField);
            records += rows.RecordCount();
        }
        // Room for the keys of a merge into an empty Ledgerly; one that holds
        // them already mostly has it.
        keys_.Reserve(records);
        pending_.reserve(BatchRecords);
        batch_.reserve(BatchRecords);
    }

    Result Run() {
        Result result;
        const vb::LargerCache cache(database_, MergeCacheKilobytes);
        const vb::StatementUndoInMemory undo(database_);
        try {
            int done = 0;
            for (int source = 0; source < request_.sources.size(); ++source) {
                const vb::Recordset& records = *request_.sources[source].records;
                for (int row = 0; row < records.RecordCount(); ++row) {
                    MergeRecord(source, row);
                    if (request_.progress) request_.progress(++done);
                    if (work_ && sinceBegin_.elapsed() >= CommitMilliseconds) Commit();
                }
                Flush();
            }
            Commit();
        } catch (const Stop& failure) {
            const Stop stop = KeepWhatWasWritten(failure);
            result.stopped = true;
            result.reason = stop.reason;
            result.advice = stop.advice;
            result.details = stop.details;
            result.notStored = stop.notStored;
            if (stop.source >= 0) {
                const Source& source = request_.sources[stop.source];
                result.atRecord = true;
                result.key = KeyOf(stop.source, stop.row);
                result.record = stop.row + 1;
                result.sourceName = source.name;
                result.sourcePath = source.path;
            }
        }
        result.copied = stored_;
        return result;
    }

private:
    // The destination column of a field name; -1 when the table has none.
    int ColumnOf(const QString& name) {
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        bool found = false;
        const vb::ColumnType type = database_.TypeOf(Table, name, &found);
        if (!found) return -1;
        columns_.append({name, type});
        return static_cast<int>(columns_.size()) - 1;
    }

    vb::Variant KeyValue(int source, int row) const {
        return request_.sources[source].records->ValueAt(row, keyFields_[source]);
    }
    QString KeyOf(int source, int row) const {
        const vb::Variant key = KeyValue(source, row);
        return key.IsNull() ? QString() : key.Text();
    }

    void MergeRecord(int source, int row) {
        const vb::Variant key = KeyValue(source, row);
        // A key not there yet is taken at once: a later record of it meets the policy.
        if (key.IsNull() || keys_.AddNew(key.Text())) {
            Queue(source, row);
            return;
        }
        switch (request_.policy) {
        case Policy::SkipAll:
            return;
        case Policy::OverwriteAll:
            Overwrite(source, row);
            return;
        case Policy::AskFirst:
            Ask(source, row);
            return;
        }
    }

    void Ask(int source, int row) {
        const std::optional<qint64> stored = StoredRecord(source, row);
        if (!stored) {
            Queue(source, row);
            return;
        }
        QString storedKey;
        try {
            storedKey = writer_.Text(*stored, KeyField).trimmed();
        } catch (const vb::VbError& error) {
            ReadFailed(source, row, error);
        }
        Commit();
        if (request_.overwrite && request_.overwrite(storedKey)) Overwrite(source, row);
    }

    // The record's non-Null fields converted for their destination columns;
    // a value its field refuses stops the merge at the record.
    void Convert(int source, int row, QVector<int>& columns, vb::StoredRow& values) const {
        columns.clear();
        values.Clear();
        const vb::Recordset& records = *request_.sources[source].records;
        const QVector<int>& targets = targets_[source];
        for (int field = 0; field < targets.size(); ++field) {
            const int column = targets[field];
            if (column < 0) continue;
            const vb::Variant value = records.ValueAt(row, field);
            if (value.IsNull() || value.IsEmpty()) continue;
            vb::Variant stored;
            QString why;
            if (!vb::TryConvertForColumn(value, columns_[column].name, columns_[column].type,
                                         stored, why))
                throw Stop{source, row, why, false,
                           QStringLiteral("Correct the value in the source and merge again."), {}};
            columns.append(column);
            values.Add(stored, columns_[column].type);
        }
    }

    QStringList Names(const QVector<int>& columns) const {
        QStringList names;
        names.reserve(columns.size());
        for (const int column : columns)
            names << columns_[column].name;
        return names;
    }

    // A new record waits with others naming the same fields, to go in together.
    void Queue(int source, int row) {
        Convert(source, row, converted_, values_);
        if (!pending_.empty() && converted_ != pendingColumns_) Flush();
        if (pending_.empty()) pendingColumns_ = converted_;
        pendingValues_.Append(values_);
        pending_.push_back({source, row});
        if (pending_.size() == BatchRecords) Flush();
    }

    void Flush() {
        if (pending_.empty()) return;
        batch_.swap(pending_);
        pending_.clear();
        Work(batch_.front().source, batch_.front().row);
        if (batch_.size() == BatchRecords) {
            try {
                writer_.Insert(Names(pendingColumns_), pendingValues_, BatchRecords);
                pendingValues_.Clear();
                for (const Pending& record : batch_)
                    written_.push_back({record.source, record.row, false});
                return;
            } catch (const vb::VbError& error) {
                pendingValues_.Clear();
                if (Undone()) {
                    std::vector<Written> records;
                    for (const Pending& record : batch_)
                        records.push_back({record.source, record.row, false});
                    Redo(records);
                    return;
                }
                // The statement stood or fell whole: one by one, the records
                // before the one that fails are written.
            }
        }
        pendingValues_.Clear();
        for (const Pending& record : batch_) {
            const Written written{record.source, record.row, false};
            Work(record.source, record.row);
            try {
                Write(written);
            } catch (const vb::VbError& error) {
                Failed(written, error);
                continue;
            }
            written_.push_back(written);
        }
    }

    // The stored record of a key that is there; none when it went meanwhile.
    std::optional<qint64> StoredRecord(int source, int row) {
        Flush();
        const QString key = KeyOf(source, row);
        if (const std::optional<qint64> stored = keys_.RowOf(key)) return stored;
        try {
            return writer_.RowOf(KeyField, key);
        } catch (const vb::VbError& error) {
            ReadFailed(source, row, error);
        }
    }

    void Overwrite(int source, int row) {
        const std::optional<qint64> stored = StoredRecord(source, row);
        if (!stored) {
            Queue(source, row);
            return;
        }
        Convert(source, row, converted_, values_);
        if (converted_.isEmpty()) return;
        const Written written{source, row, true};
        Work(source, row);
        try {
            writer_.Update(*stored, Names(converted_), values_);
        } catch (const vb::VbError& error) {
            Failed(written, error);
            return;
        }
        written_.push_back(written);
    }

    // Writes one record on its own: a new record, or its values into the
    // stored record of its key. Raises what the file or the table refused.
    void Write(const Written& record) {
        QVector<int> columns;
        vb::StoredRow row;
        Convert(record.source, record.row, columns, row);
        if (record.overwrite)
            if (const std::optional<qint64> stored =
                    writer_.RowOf(KeyField, KeyOf(record.source, record.row))) {
                writer_.Update(*stored, Names(columns), row);
                return;
            }
        writer_.Insert(Names(columns), row, 1);
    }

    // A unit of work for the record about to be written. A file that cannot
    // take one (another program is writing to it) stops the merge at it.
    void Work(int source, int row) {
        if (work_) return;
        try {
            work_ = std::make_unique<vb::Transaction>(database_);
        } catch (const vb::VbError& error) {
            throw StopAt(source, row, error, true);
        }
        sinceBegin_.restart();
    }

    // Whether the file undid the open unit of work with a failure.
    bool Undone() const { return work_ && !database_.InTransaction(); }

    // Stores the unit of work; when the file cannot, its records are written
    // again one at a time.
    void Commit() {
        if (!work_) return;
        try {
            work_->Commit();
        } catch (const vb::VbError&) {
            Redo({});
            return;
        }
        work_.reset();
        stored_ += static_cast<int>(written_.size());
        written_.clear();
    }

    // A write that failed. When the file undid the unit of work with it, the
    // unit is written again, this record last; otherwise the merge stops here.
    void Failed(const Written& record, const vb::VbError& error) {
        if (Undone()) {
            Redo({record});
            return;
        }
        throw StopAt(record.source, record.row, error, OfTheFile(error));
    }

    [[noreturn]] void ReadFailed(int source, int row, const vb::VbError& error) {
        throw StopAt(source, row, error, OfTheFile(error));
    }

    // The unit of work is gone (its commit, or a write in it, failed): its
    // records, then `more`, are written again one at a time, each stored on
    // its own, so that every record before the one that cannot be stored
    // stays. That one stops the merge.
    void Redo(const std::vector<Written>& more) {
        work_.reset();
        std::vector<Written> records = std::exchange(written_, {});
        records.insert(records.end(), more.begin(), more.end());
        for (const Written& record : records) {
            try {
                vb::Transaction one(database_);
                try {
                    Write(record);
                } catch (const vb::VbError& error) {
                    throw StopAt(record.source, record.row, error, OfTheFile(error));
                }
                one.Commit();
            } catch (const vb::VbError& error) {
                throw StopAt(record.source, record.row, error, true);
            }
            ++stored_;
        }
    }

    // After a stop, what was written before it is stored, where the file
    // still can take it; records still waiting go in first. One of them that
    // cannot be stored is where the merge stopped.
    Stop KeepWhatWasWritten(const Stop& failure) {
        Stop stop = failure;
        if (!stop.notStored) {
            try {
                Flush();
            } catch (const Stop& earlier) {
                stop = earlier;
            }
        }
        pending_.clear();
        pendingValues_.Clear();
        try {
            Commit();
        } catch (const Stop& earlier) {
            stop = earlier;
        }
        work_.reset();
        written_.clear();
        return stop;
    }

    const Request& request_;
    vb::Database& database_;
    vb::KeyIndex keys_;
    vb::TableWriter writer_;
    QList<Column> columns_;        // the destination columns the sources feed
    QList<QVector<int>> targets_;  // per source, the column of each field (-1 none)
    QList<int> keyFields_;         // per source, the key's field
    QVector<int> converted_;       // the columns of the record at hand ...
    vb::StoredRow values_;         // ... and its values
    std::vector<Pending> pending_; // new records waiting to go in together ...
    QVector<int> pendingColumns_;  // ... naming these columns ...
    vb::StoredRow pendingValues_;  // ... with these values, record after record
    std::vector<Pending> batch_;   // the waiting records going in now
    std::unique_ptr<vb::Transaction> work_;
    std::vector<Written> written_; // what the open unit of work holds
    QElapsedTimer sinceBegin_;
    int stored_ = 0; // records stored for good
};

} // namespace

QStringList FieldsMissingInDestination(const QList<Source>& sources, vb::Database& destination) {
    QStringList missing;
    for (const Source& source : sources) {
        QStringList fields;
        for (int field = 0; field < source.records->FieldCount(); ++field) {
            const QString name = source.records->Fields(field).Name();
            bool found = false;
            destination.TypeOf(Table, name, &found);
            if (!found) fields << name;
        }
        missing << fields.join(QStringLiteral(", "));
    }
    return missing;
}

Result MergeRecords(const Request& request) {
    try {
        return Merge(request).Run();
    } catch (const vb::VbError& error) {
        // The destination's keys could not even be read.
        Result result;
        result.stopped = true;
        result.reason = vb::FailureInWords(error);
        result.advice = vb::FailureAdvice(error);
        result.details = vb::FailureDetails(error);
        result.notStored = true;
        return result;
    }
}

} // namespace merge
