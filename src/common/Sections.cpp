/*
 * Keeps sections in the order they were added and finds them by walking the list and comparing
 * keys. The methods that take a key first write its cleaned form back to the caller, then compare
 * it trimmed and upper-cased with the stored keys. The steps run under a trap whose handler
 * decides what an error does. Results are set inside the steps, so a method left early answers
 * null or false.
 */
#include "Sections.h"

#include "ErrReport.h"
#include "modCommon.h"

#include "platform/MsgBox.h"

namespace {

// The key with every blank and every ":" removed.
QString CleanKey(const QString& key) {
    return RemoveChar(RemoveChar(key, QStringLiteral(" ")), QStringLiteral(":"));
}

// A handler that shows the message for error 457 and leaves; every other
// error goes to the given handler.
vb::Trap::Handler ExplainDuplicateKey(std::function<QString()> message, vb::Trap::Handler others) {
    // The message may refer to the caller's variables, so this handler must not outlive the call
    // that made it.
    return [message = std::move(message), others = std::move(others)](const vb::VbError& error) {
        if (error.number() != vb::ErrNo::DuplicateKey) return others(error);
        vb::MsgBox(message(), vb::vbOKOnly);
        return static_cast<int>(vb::Leave);
    };
}

vb::Trap::Handler LeaveQuietly() {
    return [](const vb::VbError&) { return static_cast<int>(vb::Leave); };
}

} // namespace

std::shared_ptr<Section> Sections::Add(QString& key) {
    ErrContext = QStringLiteral("Add");
    std::shared_ptr<Section> added;
    // The key is captured by reference and read when the box opens, so it appears cleaned: "my
    // key:" shows as "mykey".
    const auto message = [&key] {
        return QStringLiteral("Section ") + key + QStringLiteral(" already exists");
    };
    vb::Trapped(ExplainDuplicateKey(message, Reporter()), [&](vb::Trap& trap) {
        trap.run([&] { key = CleanKey(key); });
        trap.run([&] {
            auto section = std::make_shared<Section>();
            section->Key = UTrim(key);
            // The search comes before the append, so a duplicate leaves the list as it was.
            for (const auto& existing : items_)
                if (existing->Key == section->Key) vb::Raise(vb::ErrNo::DuplicateKey);
            items_.append(section);
            added = section;
        });
    });
    return added;
}

void Sections::Delete(QString& key) {
    ErrContext = QStringLiteral("Delete");
    const auto message = [&key] {
        return QStringLiteral("Section ") + key +
               QStringLiteral(" does not exists - deletion cancelled.");
    };
    // Other errors end the deletion without a report.
    vb::Trapped(ExplainDuplicateKey(message, LeaveQuietly()), [&](vb::Trap& trap) {
        trap.run([&] { key = CleanKey(key); });
        trap.run([&] {
            const QString wanted = UTrim(key);
            if (wanted.isEmpty()) return;
            for (qsizetype i = 0; i < items_.size(); ++i) {
                if (items_[i]->Key == wanted) {
                    // Only the list's hold is dropped; a caller who still has the pointer keeps
                    // the section.
                    items_.removeAt(i);
                    return;
                }
            }
        });
    });
}

std::shared_ptr<Section> Sections::Item(QString& key) {
    ErrContext = QStringLiteral("Item");
    std::shared_ptr<Section> found;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] { key = CleanKey(key); });
        trap.run([&] {
            const QString wanted = UTrim(key);
            if (wanted.isEmpty()) return;
            for (const auto& section : items_) {
                if (section->Key == wanted) {
                    found = section;
                    return;
                }
            }
        });
    });
    return found;
}

std::shared_ptr<Section> Sections::itemnumber(long position) {
    ErrContext = QStringLiteral("itemnumber");
    std::shared_ptr<Section> found;
    const auto message = [position] {
        return QStringLiteral("Section ") + QString::number(position) +
               QStringLiteral(" does not exists - Section was not returned.");
    };
    vb::Trapped(ExplainDuplicateKey(message, Reporter()), [&](vb::Trap& trap) {
        trap.run([&] {
            // With 3 sections, 1 to 3 pass and read indexes 0 to 2; 0 and 4 raise before the list
            // is touched.
            if (position < 1 || position > Count()) vb::Raise(vb::ErrNo::SubscriptOutOfRange);
            found = items_[static_cast<qsizetype>(position - 1)];
        });
    });
    return found;
}

bool Sections::ItemExists(const SectionList& collection, QString& key) {
    ErrContext = QStringLiteral("Itemexists");
    bool exists = false;
    vb::Trapped(LeaveQuietly(), [&](vb::Trap& trap) {
        trap.run([&] { key = CleanKey(key); });
        trap.run([&] {
            const QString wanted = UTrim(key);
            // Without this, a walk that fails on a null first element would leave an earlier find
            // in place.
            theSection_.reset();
            for (const auto& section : collection) {
                if (!section) vb::Raise(vb::ErrNo::ObjectNotSet);
                theSection_ = section;
                if (section->Key == wanted) {
                    exists = true;
                    return;
                }
            }
            theSection_.reset(); // a walk that ends leaves its loop variable empty
        });
    });
    return exists;
}

std::shared_ptr<Section> Sections::theSection() {
    // After a walk without a find this makes a new blank section, which later calls share until
    // the next walk.
    if (!theSection_) theSection_ = std::make_shared<Section>();
    return theSection_;
}
