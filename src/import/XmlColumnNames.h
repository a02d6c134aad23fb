#pragma once
// The naming reading of an XML listing file: the fields of the names told
// apart, where they stand in each record, and from that what their columns
// are called.

#include "XmlRecordPlan.h"
#include "XmlWalk.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace listing::xmlreading {

// One record may hold up to this many fields of a name that nothing but their
// order tells apart, and attributes may part a name's fields into up to this
// many classes.
inline constexpr int MaxAlike = 255;
// Attributes weighed to tell the fields of one name apart, fewest values first.
inline constexpr qsizetype MaxAttributesWeighed = 16;
static_assert(MaxAlike < 256 && MaxAttributesWeighed <= 16, "an attribute's values fit a byte");

// A value that stands for any of an attribute's values once it has had more
// than can be columns.
inline constexpr int ManyValues = -2;
inline constexpr int Missing = -1;

struct AttributeValues {
    QHash<QString, int> numbers;
    QStringList texts;
    bool many = false;
};

// The fields of the names told apart in a record, in order: records alike in
// them are kept once, with their count and the first one's lines and serials.
struct Shape {
    QList<int> fields;     // three numbers a field: its name, its path, its attribute set
    QList<qint64> serials; // the first such record's fields
    qint64 recordSerial = 0;
    qint64 line = 0;
    int recordName = 0;
    qint64 records = 0;
};

class Naming {
public:
    static constexpr bool WantsText = false;

    Naming(const XmlRecordPlan& plan, Paths& paths) : plan_(plan), paths_(paths) {
        sets.append(QList<int>()); // 0: no attribute
        setNumbers_.insert(QList<int>(), 0);
    }

    QList<Shape> shapes;
    QList<QList<int>> sets; // attribute sets: two numbers an attribute, its name and its value
    ElementNames attributeNames;
    QHash<quint64, AttributeValues> values; // by element name and attribute name

    int Records() const { return records_; }

    void Start(const QXmlStreamReader& reader, OpenElements& open) {
        OpenElement& element = open.last();
        const qsizetype depth = open.size() - 1;
        if (recordDepth_ < 0) {
            if (!plan_.IsRecord(element.name, depth)) return;
            recordDepth_ = depth;
            record_ = Shape{{}, {}, element.serial, reader.lineNumber(), element.name, 1};
            return;
        }
        if (plan_.Told(element.name) >= 0)
            element.mark = AttributeSet(element.name, reader.attributes());
    }

    void End(const QXmlStreamReader&, OpenElements& open) {
        if (recordDepth_ < 0) return;
        const OpenElement& element = open.last();
        const qsizetype depth = open.size() - 1;
        if (depth == recordDepth_) {
            recordDepth_ = -1;
            ++records_;
            if (!record_.fields.isEmpty()) AddShape();
            return;
        }
        if (element.holdsElements || plan_.Told(element.name) < 0) return;
        record_.fields << element.name << PathOf(open, depth - 1, recordDepth_, paths_)
                       << element.mark;
        record_.serials << element.serial;
    }

    int ValueIn(int set, int attribute) const {
        const QList<int>& pairs = sets[set];
        for (qsizetype i = 0; i < pairs.size(); i += 2)
            if (pairs[i] == attribute) return pairs[i + 1];
        return Missing;
    }

private:
    int AttributeSet(int name, const QXmlStreamAttributes& attributes) {
        if (attributes.isEmpty()) return 0;
        // In order of attribute name, so that the order written does not
        // matter; of two attributes of one local name, the first counts.
        written_.clear();
        for (const QXmlStreamAttribute& attribute : attributes)
            written_.append({attributeNames.Number(attribute.name()), &attribute});
        std::stable_sort(written_.begin(), written_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        pairs_.clear();
        for (qsizetype i = 0; i < written_.size(); ++i) {
            if (i > 0 && written_[i].first == written_[i - 1].first) continue;
            pairs_ << written_[i].first
                   << ValueNumber(name, written_[i].first, written_[i].second->value());
        }
        const auto found = setNumbers_.constFind(pairs_);
        if (found != setNumbers_.constEnd()) return found.value();
        const int set = static_cast<int>(sets.size());
        sets.append(pairs_);
        setNumbers_.insert(pairs_, set);
        return set;
    }

    int ValueNumber(int name, int attribute, QStringView value) {
        AttributeValues& known = values[Pair(name, attribute)];
        if (known.many) return ManyValues;
        // The few values of a type are found without a copy.
        if (known.texts.size() <= 16) {
            const auto found = std::find(known.texts.cbegin(), known.texts.cend(), value);
            if (found != known.texts.cend()) return static_cast<int>(found - known.texts.cbegin());
        }
        const QString text = value.toString();
        const auto found = known.numbers.constFind(text);
        if (found != known.numbers.constEnd()) return found.value();
        if (known.texts.size() >= MaxAlike) {
            known.many = true;
            return ManyValues;
        }
        const int number = static_cast<int>(known.texts.size());
        known.texts.append(text);
        known.numbers.insert(text, number);
        return number;
    }

    void AddShape() {
        const auto found = shapeNumbers_.constFind(record_.fields);
        if (found != shapeNumbers_.constEnd()) {
            ++shapes[found.value()].records;
            return;
        }
        shapeNumbers_.insert(record_.fields, static_cast<int>(shapes.size()));
        shapes.append(std::move(record_));
    }

    const XmlRecordPlan& plan_;
    Paths& paths_;
    qsizetype recordDepth_ = -1;
    Shape record_;
    int records_ = 0;
    QList<std::pair<int, const QXmlStreamAttribute*>> written_;
    QList<int> pairs_;
    QHash<QList<int>, int> setNumbers_;
    QHash<QList<int>, int> shapeNumbers_;
};

// A column and the serial of the field that first fills it; `key` the
// plan's key of a column of a name told apart, 0 for a plain name.
struct Column {
    qint64 serial;
    QString name;
    bool told;
    quint64 key;
};

// One field of a name told apart: where it stands in a shape.
struct ShapeField {
    int shape;
    int path;
    int set;
    qint64 serial;
};

// The fields of a group, shape by shape: [begin, end) in its list.
struct Run {
    qsizetype begin;
    qsizetype end;
};

// The refusal of a record that holds too many fields alike, the first in the file.
struct TooMany {
    qint64 recordSerial = -1;
    qint64 line = 0;
    int recordName = 0;
    int fieldName = 0;
    int count = 0;
};

// Names the columns of the names told apart, from what the naming reading found.
class Namer {
public:
    Namer(const Naming& naming, XmlRecordPlan& plan, const ElementNames& names)
        : naming_(naming), plan_(plan), names_(names) {}

    void Name(const QList<int>& toldNames, QList<Column>& columns);

    void SetFileName(const QString& fileName) { fileName_ = fileName; }

private:
    void NameGroup(int name, int path, const QList<ShapeField>& fields, QList<Column>& columns);
    QList<int> Tuple(int set, const QList<int>& attributes) const;

    // How well attributes tell a group's fields apart: the fields a record
    // holds alike with one before them, and the classes over the file.
    struct Verdict {
        qint64 alike = 0;
        qsizetype classes = 0;
    };

    // The values of up to MaxAttributesWeighed attributes, each weighed one
    // below MaxAlike values and so within a byte (0 for a missing one).
    using Packed = std::pair<quint64, quint64>;
    Packed Pack(int set, const QList<int>& attributes) const;

    Verdict Judge(const QList<ShapeField>& fields, const QList<Run>& runs,
                  const QList<int>& attributes) const;
    QList<int> ChooseAttributes(int name, const QList<ShapeField>& fields, const QList<Run>& runs,
                                qint64 holding, qsizetype most) const;
    [[noreturn]] void Refuse() const;

    const Naming& naming_;
    XmlRecordPlan& plan_;
    const ElementNames& names_;
    QString fileName_;
    int classCount_ = 0;
    TooMany tooMany_;
};

} // namespace listing::xmlreading
