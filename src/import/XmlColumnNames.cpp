/*
 * Turns the fields found by the naming reading into columns. The fields of a name are grouped, by
 * path where one record holds it on several, and each group is parted into classes by the values
 * of a few chosen attributes. Fields that still look alike are numbered in record order, and each
 * pair of class and number becomes a column. The same groups, classes and keys are stored in the
 * plan, where the filling reading looks them up, so both sides must build them identically. A
 * record with too many fields alike is noted on the way and refused at the end.
 */
#include "XmlColumnNames.h"

#include "GroupedNumber.h"
#include "platform/VbError.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace listing::xmlreading {

namespace {

// Fields of one shape must stand next to each other, since only the last run is compared. Shapes
// 0, 0, 2 give the runs [0, 2) and [2, 3).
QList<Run> RunsOf(const QList<ShapeField>& fields) {
    QList<Run> runs;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (runs.isEmpty() || fields[runs.last().begin].shape != fields[i].shape)
            runs.append({i, i + 1});
        else
            runs.last().end = i + 1;
    return runs;
}

// An attribute value as a column name shows it: on one line, without markup.
QString Shown(const QString& value) {
    // Different values can come out the same here, such as two that differ only in the number of
    // spaces between words. Class keys therefore use the raw text, and the caller makes the final
    // names distinct.
    QString shown = value.simplified();
    shown.replace(QLatin1Char('<'), QChar(0x2039)).replace(QLatin1Char('>'), QChar(0x203A));
    return shown;
}

} // namespace

void Namer::Name(const QList<int>& toldNames, QList<Column>& columns) {
    // Each told name's fields, shape by shape.
    QList<QList<ShapeField>> fieldsOf(toldNames.size());
    for (qsizetype s = 0; s < naming_.shapes.size(); ++s) {
        const Shape& shape = naming_.shapes[s];
        // Field i owns the numbers 3i to 3i + 2 and the serial i. Told gives a valid index here
        // because the naming reading records only fields whose name is told apart.
        for (qsizetype i = 0; i < shape.serials.size(); ++i)
            fieldsOf[plan_.Told(shape.fields[3 * i])].append(
                {static_cast<int>(s), shape.fields[3 * i + 1], shape.fields[3 * i + 2],
                 shape.serials[i]});
    }
    plan_.byPath.resize(toldNames.size());
    for (qsizetype t = 0; t < toldNames.size(); ++t) {
        const QList<ShapeField>& fields = fieldsOf[t];
        // Paths tell the name apart when one record holds it in two blocks.
        bool byPath = false;
        // Paths are compared within a run only. A name that stands on one path in some records and
        // on another in others, but never on both in one record, stays a single group.
        for (const Run& run : RunsOf(fields))
            for (qsizetype i = run.begin + 1; i < run.end && !byPath; ++i)
                byPath = fields[i].path != fields[run.begin].path;
        plan_.byPath[t] = byPath;
        QList<int> groupPaths;
        QHash<int, qsizetype> groupOfPath;
        QList<QList<ShapeField>> grouped;
        for (const ShapeField& field : fields) {
            // With paths ignored, -1 becomes part of the group's key, and the filling reading must
            // look the group up with the same -1.
            const int path = byPath ? field.path : -1;
            auto g = groupOfPath.constFind(path);
            if (g == groupOfPath.constEnd()) {
                g = groupOfPath.insert(path, groupPaths.size());
                groupPaths.append(path);
                grouped.append(QList<ShapeField>());
            }
            // Appending in the order met keeps each group's fields shape by shape, as RunsOf
            // needs.
            grouped[g.value()].append(field);
        }
        for (qsizetype g = 0; g < grouped.size(); ++g)
            NameGroup(toldNames[t], groupPaths[g], grouped[g], columns);
    }
    // Refusing waits until every group has been counted, so that the message names the earliest
    // offending record in the file rather than the first one met here.
    if (tooMany_.recordSerial >= 0) Refuse();
}

void Namer::NameGroup(int name, int path, const QList<ShapeField>& fields, QList<Column>& columns) {
    const int groupNumber = static_cast<int>(plan_.groupList.size());
    plan_.groups.insert(Pair(name, path), groupNumber);
    plan_.groupList.append(Group());
    const QList<Run> runs = RunsOf(fields);
    qint64 holding = 0;
    qsizetype most = 0;
    for (const Run& run : runs) {
        // A run stands for all records of its shape, so holding counts records, while most is the
        // largest number of the group's fields in one record.
        holding += naming_.shapes[fields[run.begin].shape].records;
        most = std::max(most, run.end - run.begin);
    }
    // Where no record holds two of these fields there is nothing to part, so no attribute is
    // chosen and the group becomes one class.
    const QList<int> chosen =
        most >= 2 ? ChooseAttributes(name, fields, runs, holding, most) : QList<int>();
    QString base = names_.Name(name);
    if (path > 0) base = plan_.paths.Text(path, names_) + QLatin1Char('/') + base;
    for (const int attribute : chosen)
        plan_.groupList[groupNumber].attributes.append(naming_.attributeNames.Name(attribute));
    // The classes: fields alike in the chosen attributes.
    QHash<QList<int>, int> classOf;
    QHash<int, QString> classNames;
    QList<int> classes(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QList<int> tuple = Tuple(fields[i].set, chosen);
        auto found = classOf.constFind(tuple);
        if (found == classOf.constEnd()) {
            // Class numbers run on across all groups and names, so a number alone identifies a
            // class and can index the filling reading's lists.
            const int number = classCount_++;
            found = classOf.insert(tuple, number);
            QString key;
            QString shown = base;
            for (qsizetype a = 0; a < chosen.size(); ++a) {
                // A negative number can only mean a missing attribute here, as ChooseAttributes
                // passes over attributes with too many values.
                const QString* text =
                    tuple[a] < 0
                        ? nullptr
                        : &naming_.values.constFind(Pair(name, chosen[a]))->texts[tuple[a]];
                // A missing attribute is written as character 1, which XML 1.0 text cannot
                // contain, so it differs from an empty value. Character 0 closes each value,
                // keeping "a", "bc" apart from "ab", "c". Filling::ClassOf builds the same key.
                key += text ? *text : QString(QChar(1));
                key += QChar(0);
                if (text)
                    shown += QLatin1Char(' ') + naming_.attributeNames.Name(chosen[a]) +
                             QLatin1Char('=') + Shown(*text);
            }
            plan_.groupList[groupNumber].classes.insert(key, number);
            if (chosen.isEmpty()) plan_.groupList[groupNumber].onlyClass = number;
            classNames.insert(number, shown);
        }
        classes[i] = found.value();
    }
    // Fields alike are numbered in their record's order.
    QHash<quint64, qint64> firstSerial;
    QHash<int, int> counted;
    for (const Run& run : runs) {
        counted.clear();
        for (qsizetype i = run.begin; i < run.end; ++i)
            ++counted[classes[i]];
        const Shape& shape = naming_.shapes[fields[run.begin].shape];
        // The comparison of serials keeps the earliest record that goes over the limit, whatever
        // order the groups and the hash come in.
        for (auto it = counted.cbegin(); it != counted.cend(); ++it)
            if (it.value() > MaxAlike &&
                (tooMany_.recordSerial < 0 || shape.recordSerial < tooMany_.recordSerial))
                tooMany_ = {shape.recordSerial, shape.line, shape.recordName, name, it.value()};
        counted.clear();
        for (qsizetype i = run.begin; i < run.end; ++i) {
            const int number = ++counted[classes[i]];
            // A number past the limit means the record has just been noted for refusal, so no
            // columns are collected for the excess.
            if (number > MaxAlike) continue;
            const quint64 key = Pair(classes[i], number);
            const auto known = firstSerial.find(key);
            if (known == firstSerial.end())
                firstSerial.insert(key, fields[i].serial);
            else if (fields[i].serial < known.value())
                known.value() = fields[i].serial;
        }
    }
    // The hash yields columns in no fixed order; the caller sorts them by serial. Three fields
    // alike in one record give the plain name, then the name with (2) and with (3).
    for (auto it = firstSerial.cbegin(); it != firstSerial.cend(); ++it) {
        const int number = Low(it.key());
        QString shown = classNames.value(High(it.key()));
        if (number > 1) shown += QStringLiteral(" (%1)").arg(number);
        columns.append({it.value(), shown, true, it.key()});
    }
}

QList<int> Namer::Tuple(int set, const QList<int>& attributes) const {
    QList<int> tuple;
    tuple.reserve(attributes.size());
    for (const int attribute : attributes)
        tuple.append(naming_.ValueIn(set, attribute));
    return tuple;
}

// Each attribute takes one byte, the first eight in one word and the rest in the other. Adding 1
// turns Missing into 0 and the highest value number, 254, into 255. It needs at most 16
// attributes, none marked as having many values, or bytes would run into each other.
Namer::Packed Namer::Pack(int set, const QList<int>& attributes) const {
    Packed packed{0, 0};
    for (qsizetype a = 0; a < attributes.size(); ++a) {
        const auto value = static_cast<quint64>(naming_.ValueIn(set, attributes[a]) + 1);
        (a < 8 ? packed.first : packed.second) |= value << (8 * (a % 8));
    }
    return packed;
}

Namer::Verdict Namer::Judge(const QList<ShapeField>& fields, const QList<Run>& runs,
                            const QList<int>& attributes) const {
    Verdict verdict;
    QSet<Packed> classes;
    QList<Packed> inRun;
    for (const Run& run : runs) {
        inRun.clear();
        for (qsizetype i = run.begin; i < run.end; ++i)
            inRun.append(Pack(fields[i].set, attributes));
        for (const Packed& tuple : std::as_const(inRun))
            classes.insert(tuple);
        // Sorting brings equal tuples together, so each field after the first of its kind counts
        // once: A, B, A, A gives 2. A shape counts once however many records share it.
        std::sort(inRun.begin(), inRun.end());
        for (qsizetype i = 1; i < inRun.size(); ++i)
            if (inRun[i] == inRun[i - 1]) ++verdict.alike;
    }
    verdict.classes = classes.size();
    return verdict;
}

// The fewest attributes that tell the group's fields apart within each
// record, those of the fewest values first; an attribute serves only
// while the classes it makes stay within the listings holding the name
// (or the most one listing holds), so that an id or a time stamp on each
// field never makes a column per listing.
QList<int> Namer::ChooseAttributes(int name, const QList<ShapeField>& fields,
                                   const QList<Run>& runs, qint64 holding, qsizetype most) const {
    QList<int> weighed;
    QSet<int> seen;
    for (const Run& run : runs) {
        // Only records with two or more of the fields can gain from an attribute, so those seen
        // solely in other records are not weighed.
        if (run.end - run.begin < 2) continue;
        for (qsizetype i = run.begin; i < run.end; ++i) {
            const QList<int>& pairs = naming_.sets[fields[i].set];
            for (qsizetype p = 0; p < pairs.size(); p += 2) {
                if (seen.contains(pairs[p])) continue;
                seen.insert(pairs[p]);
                const auto values = naming_.values.constFind(Pair(name, pairs[p]));
                if (values != naming_.values.constEnd() && !values->many) weighed.append(pairs[p]);
            }
        }
    }
    // Fewest values first (a missing attribute counts as one); on a tie
    // one that every field carries, then the first seen.
    QHash<int, std::pair<qsizetype, bool>> valueCount;
    for (const int attribute : std::as_const(weighed)) {
        QSet<int> distinct;
        for (const ShapeField& field : fields)
            distinct.insert(naming_.ValueIn(field.set, attribute));
        // Pairs compare by count first, and false sorts before true, which puts an attribute that
        // every field carries ahead on a tie.
        valueCount.insert(attribute, {distinct.size(), distinct.contains(Missing)});
    }
    std::stable_sort(weighed.begin(), weighed.end(),
                     [&](int a, int b) { return valueCount.value(a) < valueCount.value(b); });
    if (weighed.size() > MaxAttributesWeighed) weighed.resize(MaxAttributesWeighed);
    // If 40 records hold the name and none holds more than 6, up to 40 classes are allowed; with
    // 1000 records the limit is 255.
    const qint64 limit = std::min<qint64>(MaxAlike, std::max<qint64>(holding, most));
    QList<int> chosen;
    qint64 alike = Judge(fields, runs, chosen).alike;
    // Each round adds the attribute that leaves the fewest fields alike. The strict comparison
    // gives ties to the one earlier in weighed, and the loop ends when nothing is alike or no
    // attribute improves matters within the limit.
    while (alike > 0) {
        int best = -1;
        for (const int attribute : std::as_const(weighed)) {
            if (chosen.contains(attribute)) continue;
            QList<int> trial = chosen;
            trial.append(attribute);
            const Verdict verdict = Judge(fields, runs, trial);
            if (verdict.classes <= limit && verdict.alike < alike) {
                alike = verdict.alike;
                best = attribute;
            }
        }
        if (best < 0) break;
        chosen.append(best);
    }
    return chosen;
}

void Namer::Refuse() const {
    vb::Raise(vb::ErrNo::InvalidArgument,
              QStringLiteral("'%1' cannot be read as listings: the <%2> element that begins at "
                             "line %3 holds %4 <%5> elements that nothing tells apart, so its "
                             "listings cannot be told apart.")
                  .arg(fileName_, names_.Name(tooMany_.recordName))
                  .arg(tooMany_.line)
                  .arg(GroupedNumber(tooMany_.count), names_.Name(tooMany_.fieldName)));
}

} // namespace listing::xmlreading
