#include "MergeRecords.h"

#include "platform/Database.h"
#include "platform/FailureWords.h"
#include "platform/KeyIndex.h"
#include "platform/Recordset.h"
#include "platform/StoredValue.h"
#include "platform/TableWriter.h"
#include "platform/VbError.h"

#include <memory>
#include <QElapsedTimer>
#include <QVector>

namespace merge {

namespace {

const QString Table = QStringLiteral("COMPS");
const QString KeyField = QStringLiteral("CENTRALKEY");

// New records go into the file this many in one statement.
constexpr int BatchRecords = 64;
// What is saved is committed about this often, so that a failure of the
// file itself (a full disk) undoes little; the records a question waits on
// are committed before it, so no lock is held while the user thinks.
constexpr qint64 CommitMilliseconds = 2000;
// The key index takes its records in no order: its pages stay at hand.
constexpr int MergeCacheKilobytes = 16 * 1024;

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
};

class Merge {
public:
    explicit Merge(const Request& request)
        : request_(request), database_(*request.destination), keys_(database_, Table, KeyField),
          writer_(database_, Table) {
        for (const Source& source : request.sources) {
            vb::Recordset& records = *source.records;
            QVector<int> targets;
            for (int field = 0; field < records.FieldCount(); ++field)
                targets << ColumnOf(records.Fields(field).Name());
            targets_ << targets;
            keyFields_ << records.FieldIndex(KeyField);
        }
    }

    Result Run() {
        Result result;
        const vb::LargerCache cache(database_, MergeCacheKilobytes);
        try {
            Begin();
            int done = 0;
            for (int source = 0; source < request_.sources.size(); ++source) {
                const vb::Recordset& records = *request_.sources[source].records;
                for (int row = 0; row < records.RecordCount(); ++row) {
                    MergeRecord(source, row);
                    if (request_.progress) request_.progress(++done);
                    if (sinceCommit_.elapsed() >= CommitMilliseconds) {
                        Commit();
                        Begin();
                    }
                }
                Flush();
            }
            Commit();
        } catch (const Stop& failure) {
            const Stop stop = KeepWhatWasSaved(failure);
            result.stopped = true;
            result.reason = stop.reason;
            if (stop.source >= 0) {
                const Source& source = request_.sources[stop.source];
                result.atRecord = true;
                result.key = KeyOf(stop.source, stop.row);
                result.record = stop.row + 1;
                result.sourceName = source.name;
                result.sourcePath = source.path;
            }
        }
        result.copied = committed_;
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

    bool HasKey(int source, int row) const {
        return !request_.sources[source].records->ValueAt(row, keyFields_[source]).IsNull();
    }
    QString KeyOf(int source, int row) const {
        const vb::Variant key = request_.sources[source].records->ValueAt(row, keyFields_[source]);
        return key.IsNull() ? QString() : key.Text();
    }

    void MergeRecord(int source, int row) {
        const QString key = KeyOf(source, row);
        if (!HasKey(source, row) || !keys_.Contains(key)) {
            Queue(source, row, key);
            return;
        }
        switch (request_.policy) {
        case Policy::SkipAll:
            return;
        case Policy::OverwriteAll:
            Overwrite(source, row, key);
            return;
        case Policy::AskFirst:
            Ask(source, row, key);
            return;
        }
    }

    void Ask(int source, int row, const QString& key) {
        const std::optional<qint64> stored = StoredRecord(source, row, key);
        if (!stored) {
            Queue(source, row, key);
            return;
        }
        QString storedKey;
        try {
            storedKey = writer_.Text(*stored, KeyField).trimmed();
        } catch (const vb::VbError& error) {
            Fail(source, row, error);
        }
        Commit();
        const bool overwrite = request_.overwrite && request_.overwrite(storedKey);
        Begin(source, row);
        if (overwrite) Overwrite(source, row, key);
    }

    // The record's non-Null fields converted for their destination columns;
    // a value its field refuses stops the merge at the record.
    void Convert(int source, int row, QVector<int>& columns, QVector<vb::Variant>& values) const {
        columns.clear();
        values.clear();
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
                throw Stop{source, row, why};
            columns.append(column);
            values.append(stored);
        }
    }

    QStringList Names(const QVector<int>& columns) const {
        QStringList names;
        names.reserve(columns.size());
        for (const int column : columns)
            names << columns_[column].name;
        return names;
    }

    void Add(vb::StoredRow& row, const QVector<int>& columns,
             const QVector<vb::Variant>& values) const {
        for (int i = 0; i < values.size(); ++i)
            row.Add(values[i], columns_[columns[i]].type);
    }

    // A new record waits with others naming the same fields, to go in together.
    void Queue(int source, int row, const QString& key) {
        Convert(source, row, converted_, values_);
        if (!pending_.isEmpty() && converted_ != pendingColumns_) Flush();
        if (pending_.isEmpty()) pendingColumns_ = converted_;
        Add(pendingValues_, converted_, values_);
        pending_.append({source, row});
        if (HasKey(source, row)) keys_.Add(key);
        if (pending_.size() == BatchRecords) Flush();
    }

    void Flush() {
        if (pending_.isEmpty()) return;
        const QList<Pending> records = std::exchange(pending_, {});
        if (records.size() == BatchRecords) {
            try {
                writer_.Insert(Names(pendingColumns_), pendingValues_,
                               static_cast<int>(records.size()));
                pendingValues_.Clear();
                saved_ += static_cast<int>(records.size());
                return;
            } catch (const vb::VbError& error) {
                // The statement stood or fell whole: one by one, the records
                // before the one that fails are saved.
                if (!database_.InTransaction())
                    Lost(records.first().source, records.first().row, error);
            }
        }
        pendingValues_.Clear();
        QVector<int> columns;
        QVector<vb::Variant> values;
        for (const Pending& record : records) {
            Convert(record.source, record.row, columns, values);
            vb::StoredRow row;
            Add(row, columns, values);
            try {
                writer_.Insert(Names(columns), row, 1);
            } catch (const vb::VbError& error) {
                Fail(record.source, record.row, error);
            }
            ++saved_;
        }
    }

    // The stored record of a key that is there; none when it went meanwhile.
    std::optional<qint64> StoredRecord(int source, int row, const QString& key) {
        Flush();
        if (const std::optional<qint64> stored = keys_.RowOf(key)) return stored;
        try {
            return writer_.RowOf(KeyField, key);
        } catch (const vb::VbError& error) {
            Fail(source, row, error);
        }
    }

    void Overwrite(int source, int row, const QString& key) {
        const std::optional<qint64> stored = StoredRecord(source, row, key);
        if (!stored) {
            Queue(source, row, key);
            return;
        }
        Convert(source, row, converted_, values_);
        if (converted_.isEmpty()) return;
        vb::StoredRow values;
        Add(values, converted_, values_);
        try {
            writer_.Update(*stored, Names(converted_), values);
        } catch (const vb::VbError& error) {
            Fail(source, row, error);
        }
        ++saved_;
    }

    void Begin(int source = -1, int row = -1) {
        try {
            work_ = std::make_unique<vb::Transaction>(database_);
        } catch (const vb::VbError& error) {
            throw Stop{source, row, vb::FailureInWords(error)};
        }
        sinceCommit_.restart();
    }

    // Stores what was saved. A failure here is the file's own, at no record.
    void Commit() {
        Flush();
        if (!work_) return;
        const std::unique_ptr<vb::Transaction> work = std::move(work_);
        try {
            work->Commit();
        } catch (const vb::VbError& error) {
            saved_ = committed_;
            throw Stop{-1, -1, vb::FailureInWords(error)};
        }
        committed_ = saved_;
    }

    // A failure at a record: when it undid the unit of work, what that held is gone too.
    [[noreturn]] void Fail(int source, int row, const vb::VbError& error) {
        if (!database_.InTransaction()) Lost(source, row, error);
        throw Stop{source, row, vb::FailureInWords(error)};
    }
    [[noreturn]] void Lost(int source, int row, const vb::VbError& error) {
        saved_ = committed_;
        work_.reset();
        throw Stop{source, row, vb::FailureInWords(error)};
    }

    // After a stop, what was saved before it is stored, where the file still
    // can take it. Records still waiting go in first; one of them that fails
    // is where the merge stopped.
    Stop KeepWhatWasSaved(const Stop& failure) {
        Stop stop = failure;
        if (work_ && database_.InTransaction()) {
            try {
                Flush();
            } catch (const Stop& earlier) {
                stop = earlier;
            }
        }
        pending_.clear();
        if (work_ && database_.InTransaction()) {
            try {
                work_->Commit();
                committed_ = saved_;
            } catch (const vb::VbError&) {
                // Undone: only what was committed before stays.
            }
        }
        work_.reset();
        return stop;
    }

    struct Pending {
        int source;
        int row;
    };

    const Request& request_;
    vb::Database& database_;
    vb::KeyIndex keys_;
    vb::TableWriter writer_;
    QList<Column> columns_;       // the destination columns the sources feed
    QList<QVector<int>> targets_; // per source, the column of each field (-1 none)
    QList<int> keyFields_;        // per source, the key's field
    QVector<int> converted_;      // the columns of the record at hand ...
    QVector<vb::Variant> values_; // ... and its values
    QList<Pending> pending_;      // new records waiting to go in together ...
    QVector<int> pendingColumns_; // ... naming these columns ...
    vb::StoredRow pendingValues_; // ... with these values, record after record
    std::unique_ptr<vb::Transaction> work_;
    QElapsedTimer sinceCommit_;
    int saved_ = 0;     // records written in the open unit of work and before
    int committed_ = 0; // records stored for good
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
        return result;
    }
}

} // namespace merge
