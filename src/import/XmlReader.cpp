#include "XmlReader.h"

#include "GroupedNumber.h"
#include "platform/Cp1252.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "SourceText.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace listing {

// The file as the parser is to read it: its text decoded here (windows-1252),
// or its bytes (UTF-8, UTF-16), for the parser to decode by their byte-order
// mark or declaration; and about how many characters that is, for progress.
struct XmlDocument::Input {
    QString text;
    QByteArray bytes;
    qint64 characters = 0;
};

namespace xmlreading {

// Two numbers as one key.
constexpr quint64 Pair(int high, int low) {
    return (static_cast<quint64>(static_cast<quint32>(high)) << 32) | static_cast<quint32>(low);
}
constexpr int High(quint64 pair) {
    return static_cast<int>(static_cast<quint32>(pair >> 32));
}
constexpr int Low(quint64 pair) {
    return static_cast<int>(static_cast<quint32>(pair));
}

// Element names, each kept once and known by its number. A listing file uses
// a few dozen names millions of times, mostly in the same order record after
// record: the name that followed the previous one last time is tried first,
// then a plain search; a file of many more names (a hostile one) finds the
// rest through a hash.
class ElementNames {
public:
    int Number(QStringView name) {
        if (previous_ >= 0) {
            const int expected = next_[previous_];
            if (expected >= 0 && names_[expected] == name) return previous_ = expected;
        }
        const int number = Find(name);
        if (previous_ >= 0) next_[previous_] = number;
        return previous_ = number;
    }
    const QString& Name(int number) const { return names_[number]; }
    int Count() const { return static_cast<int>(names_.size()); }

private:
    int Find(QStringView name) {
        const qsizetype searched = std::min<qsizetype>(names_.size(), Searched);
        for (qsizetype i = 0; i < searched; ++i)
            if (names_[i] == name) return static_cast<int>(i);
        if (names_.size() > Searched) {
            const auto found = hashed_.constFind(name.toString());
            if (found != hashed_.constEnd()) return found.value();
        }
        const int number = static_cast<int>(names_.size());
        names_.append(name.toString());
        next_.append(-1);
        if (number >= Searched) hashed_.insert(names_.last(), number);
        return number;
    }

    static constexpr qsizetype Searched = 64;
    QStringList names_;
    QList<int> next_; // by name: the name that followed it last
    int previous_ = -1;
    QHash<QString, int> hashed_;
};

// The block paths inside a record, each known by its number: 0 for a field
// that stands in the record itself.
class Paths {
public:
    int Of(int parent, int block) {
        const quint64 key = Pair(parent, block);
        const auto found = ids_.constFind(key);
        if (found != ids_.constEnd()) return found.value();
        steps_.append({parent, block});
        const int path = static_cast<int>(steps_.size());
        ids_.insert(key, path);
        return path;
    }
    // "ListAgent/Office"; "" for 0.
    QString Text(int path, const ElementNames& names) const {
        QStringList blocks;
        for (; path > 0; path = steps_[path - 1].first)
            blocks.prepend(names.Name(steps_[path - 1].second));
        return blocks.join(QLatin1Char('/'));
    }

private:
    QHash<quint64, int> ids_;
    QList<std::pair<int, int>> steps_; // by path - 1: the parent path and the block
};

// The fields of one name (in one block path, when paths tell it apart) and
// the attributes that tell them apart, in order.
struct Group {
    QStringList attributes;
    QHash<QString, int> classes; // by the attributes' values: a class
    int onlyClass = -1;          // the class of all, when no attribute tells
};

} // namespace xmlreading

using namespace xmlreading;

struct XmlRecordPlan {
    ElementNames names;
    bool documentIsRecord = false;
    QList<bool> recordKind;     // by name
    QList<int> told;            // by name: -1, or its number among the names told apart
    QList<bool> byPath;         // by number told apart
    QHash<quint64, int> groups; // by name and path (-1 when paths do not tell): a group
    QList<Group> groupList;
    QHash<quint64, QString> columns; // by class and number in the record: the column name
    Paths paths;

    bool HasRecords() const { return documentIsRecord || recordKind.contains(true); }
    bool IsRecord(int name, qsizetype depth) const {
        return documentIsRecord ? depth == 0 : name < recordKind.size() && recordKind[name];
    }
    int Told(int name) const { return name < told.size() ? told[name] : -1; }
};

namespace {

using XmlInput = XmlDocument::Input;

// Deeper than any listing file goes; it bounds the work a field costs.
constexpr int MaxDepth = 64;
// One record may hold up to this many fields of a name that nothing but their
// order tells apart, and attributes may part a name's fields into up to this
// many classes.
constexpr int MaxAlike = 255;
// Attributes weighed to tell the fields of one name apart, fewest values first.
constexpr qsizetype MaxAttributesWeighed = 16;
static_assert(MaxAlike < 256 && MaxAttributesWeighed <= 16, "an attribute's values fit a byte");
constexpr int ElementsBetweenProgress = 8192;
constexpr qsizetype PieceFed = qsizetype(1) << 20;

// The UTF-16 code units UTF-8 bytes decode to.
qint64 Utf16Units(const QByteArray& utf8) {
    qint64 units = 0;
    for (const char byte : utf8) {
        const auto value = static_cast<unsigned char>(byte);
        units += ((value & 0xC0) != 0x80) + (value >= 0xF0);
    }
    return units;
}

// UTF-8 goes to the parser as it is: it decodes bytes once a reading, where
// text handed to it would be encoded back to UTF-8 first.
XmlInput PrepareInput(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    const bool utf16 = view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF") ||
                       view.startsWith(QByteArrayView("\0<", 2)) ||
                       view.startsWith(QByteArrayView("<\0", 2));
    // A byte-order mark, or UTF-16 without one (a zero byte beside the "<").
    if (utf16) return {{}, bytes, bytes.size() / 2};
    if (view.startsWith("\xEF\xBB\xBF")) return {{}, bytes, Utf16Units(bytes)};
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto match =
        declaration.match(QString::fromLatin1(view.first(std::min<qsizetype>(view.size(), 512))));
    const QString declared = match.hasMatch() ? match.captured(1).toLower() : QString();
    if (declared.startsWith(QLatin1String("utf-16"))) return {{}, bytes, bytes.size() / 2};
    // Bytes that are not what a UTF-8 declaration says are the parser's to refuse.
    if (declared == QLatin1String("utf-8") || declared == QLatin1String("utf8") ||
        (declared.isEmpty() && IsValidUtf8(bytes)))
        return {{}, bytes, Utf16Units(bytes)};
    QString text = vb::FromAnsi(bytes);
    const qint64 characters = text.size();
    return {std::move(text), {}, characters};
}

[[noreturn]] void RefuseMalformed(const QXmlStreamReader& reader, const QString& fileName) {
    vb::Raise(vb::ErrNo::InvalidArgument,
              QStringLiteral("'%1' is not well-formed XML at line %2, column %3: %4")
                  .arg(fileName)
                  .arg(reader.lineNumber())
                  .arg(reader.columnNumber())
                  .arg(reader.errorString()));
}

[[noreturn]] void RefuseDeep(const QXmlStreamReader& reader, const QString& fileName) {
    vb::Raise(vb::ErrNo::InvalidArgument,
              QStringLiteral("'%1' cannot be read as listings: the <%2> element at line %3 lies "
                             "more than %4 elements deep, deeper than a listing file goes.")
                  .arg(fileName, reader.name().toString())
                  .arg(reader.lineNumber())
                  .arg(MaxDepth));
}

// Tells the caller how far the reading has come: reading k (from 0) of
// XmlReadings goes from k to k + 1 times the file's characters.
class Progress {
public:
    Progress(const ReadProgress& report, const XmlDocument& document, int reading)
        : report_(report), size_(document.Content().characters), reading_(reading) {}

    void Element(const QXmlStreamReader& reader, int records) {
        if (report_ && ++elements_ >= ElementsBetweenProgress) At(reader, records);
    }
    void At(const QXmlStreamReader& reader, int records) {
        if (!report_) return;
        elements_ = 0;
        report_(reading_ * size_ + std::min(reader.characterOffset(), size_), XmlReadings * size_,
                records);
    }
    void Done(int records) const {
        if (report_) report_((reading_ + 1) * size_, XmlReadings * size_, records);
    }

private:
    const ReadProgress& report_;
    qint64 size_;
    int reading_;
    int elements_ = 0;
};

// An element being read. `path` and `mark` are the readings' own: its block
// path inside the record, once asked, and what a reading notes at its start.
struct OpenElement {
    int name = 0;
    qint64 serial = 0; // elements started before it
    bool holdsElements = false;
    int path = -1;
    int mark = -1;
};
using OpenElements = QList<OpenElement>;

// Reads the document once. The visitor hears Start(reader, open) with the
// new element on top of `open`, End(reader, open) with the ending element
// still on top and, when it wants text, Text(text) for the characters of an
// element that holds no child element so far.
template <class Visitor>
void Walk(const XmlDocument& document, ElementNames& names, Visitor& visitor, Progress& progress) {
    const XmlInput& input = document.Content();
    QXmlStreamReader reader;
    reader.setEntityExpansionLimit(4096);
    // The parser is fed a piece at a time, so that it never holds the whole
    // file decoded beside the file.
    const qsizetype size = input.bytes.isNull() ? input.text.size() : input.bytes.size();
    qsizetype fed = 0;
    const auto feed = [&] {
        if (fed >= size) return false;
        const qsizetype piece = std::min(size - fed, PieceFed);
        if (input.bytes.isNull())
            reader.addData(input.text.mid(fed, piece));
        else
            reader.addData(QByteArray::fromRawData(input.bytes.constData() + fed, piece));
        fed += piece;
        return true;
    };
    if (!feed()) reader.addData(QByteArray()); // an empty file: the parser's refusal
    OpenElements open;
    qint64 serial = 0;
    for (;;) {
        if (reader.atEnd()) {
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed()) continue;
            break;
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (open.size() >= MaxDepth) RefuseDeep(reader, document.FileName());
            if (!open.isEmpty()) open.last().holdsElements = true;
            open.append(OpenElement{names.Number(reader.name()), serial++});
            visitor.Start(reader, open);
            progress.Element(reader, visitor.Records());
            break;
        case QXmlStreamReader::Characters:
            if constexpr (Visitor::WantsText)
                if (!open.isEmpty() && !open.last().holdsElements) visitor.Text(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            visitor.End(reader, open);
            open.removeLast();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) RefuseMalformed(reader, document.FileName());
}

// The block path of the element at `depth` inside the record at `recordDepth`,
// worked out once per element.
int PathOf(OpenElements& open, qsizetype depth, qsizetype recordDepth, Paths& paths) {
    qsizetype known = depth;
    while (known > recordDepth && open[known].path < 0)
        --known;
    int path = known == recordDepth ? 0 : open[known].path;
    for (qsizetype d = known + 1; d <= depth; ++d)
        open[d].path = path = paths.Of(path, open[d].name);
    return path;
}

// ---- The first reading: kinds, nesting and counts, no text ----

struct NameFacts {
    int fields = 0;         // elements of the name that are fields below the document element
    qint64 firstField = -1; // the serial of the first
    qint64 lastField = -1;  // of the latest
    qint64 blocks = 0;      // elements of the name that hold elements
    bool repeats = false;   // some element holds two blocks of the name
    qint64 firstBlock = -1; // the serial of the first block
    int open = 0;           // elements of the name open now
    int holderDepth = -1;   // the depth of its latest block and the serial of that
    qint64 holder = -1;     // block's parent (the rest in Survey::holders_)
};

// A set of pairs of names, in the order they came. The few dozen names of a
// listing file find their pairs in a table of bits; a file of many more names
// finds the rest through a hash.
class PairSet {
public:
    // Answers whether the pair is new.
    bool Insert(int a, int b) {
        if (a < Dense && b < Dense) {
            if (bits_.isEmpty()) bits_.resize(Dense * Dense / 64);
            const int bit = a * Dense + b;
            quint64& word = bits_[bit / 64];
            const quint64 mask = quint64(1) << (bit % 64);
            if (word & mask) return false;
            word |= mask;
        } else {
            const qsizetype before = hashed_.size();
            hashed_.insert(Pair(a, b));
            if (hashed_.size() == before) return false;
        }
        pairs_.append(Pair(a, b));
        return true;
    }
    bool Contains(int a, int b) const {
        if (a < Dense && b < Dense) {
            const int bit = a * Dense + b;
            return !bits_.isEmpty() && (bits_[bit / 64] >> (bit % 64) & 1) != 0;
        }
        return hashed_.contains(Pair(a, b));
    }
    const QList<quint64>& Pairs() const { return pairs_; }

private:
    static constexpr int Dense = 256;
    QList<quint64> bits_;
    QSet<quint64> hashed_;
    QList<quint64> pairs_;
};

// A name with elements open, and the serial of the outermost of them. The
// open names stand in the order their outermost elements began, which is
// also the order they enclose one another.
struct OpenKind {
    int name;
    qint64 serial;
};

// What the first reading notes, as pairs of names: a field name inside a
// block kind (with the serial of the first such field), a field name twice
// inside one block of a kind, a block kind inside another (how many of its
// blocks), a block kind under an element of a name. A field is weighed
// against the kinds open since the previous field of its name, a block
// against all open kinds: the work per element stays within the depth.
class Survey {
public:
    static constexpr bool WantsText = false;

    QList<NameFacts> facts;
    QList<int> fieldNames; // in order of first appearance
    int root = -1;
    PairSet holds;                 // (kind, field name)
    QList<qint64> firstHeld;       // by pair of `holds`: the serial of its first field
    PairSet twice;                 // (kind, field name)
    QHash<quint64, qint64> inside; // (outer kind, inner kind): inner blocks inside an outer one
    PairSet under;                 // (parent name, block kind)

    int Records() const { return 0; }

    void Start(const QXmlStreamReader&, OpenElements& open) {
        const OpenElement& element = open.last();
        if (facts.size() <= element.name) facts.resize(element.name + 1);
        if (open.size() == 1) root = element.name;
        if (facts[element.name].open++ == 0) openKinds_.append({element.name, element.serial});
    }

    void End(const QXmlStreamReader&, OpenElements& open) {
        const OpenElement& element = open.last();
        if (--facts[element.name].open == 0) openKinds_.removeLast();
        const qsizetype depth = open.size() - 1;
        if (depth == 0) return;
        if (element.holdsElements)
            Block(element, open[depth - 1], depth);
        else
            Field(element);
    }

private:
    // The document element's kind (always first) is never weighed: it is the
    // record only when no kind is.
    void Field(const OpenElement& field) {
        NameFacts& fact = facts[field.name];
        if (fact.fields++ == 0) {
            fact.firstField = field.serial;
            fieldNames.append(field.name);
        }
        const qint64 previous = fact.lastField;
        fact.lastField = field.serial;
        // The kinds open since before the previous field of the name hold both.
        if (previous >= 0)
            for (qsizetype i = 1; i < openKinds_.size() && openKinds_[i].serial < previous; ++i)
                twice.Insert(openKinds_[i].name, field.name);
        // Those opened since may hold the name for the first time.
        for (qsizetype i = openKinds_.size() - 1; i >= 1 && openKinds_[i].serial > previous; --i)
            if (holds.Insert(openKinds_[i].name, field.name)) firstHeld.append(field.serial);
    }

    void Block(const OpenElement& block, const OpenElement& parent, qsizetype depth) {
        NameFacts& fact = facts[block.name];
        ++fact.blocks;
        if (fact.firstBlock < 0 || block.serial < fact.firstBlock) fact.firstBlock = block.serial;
        // The parent that held the latest block of the name at this depth:
        // the name's own note when the depth is that of its latest block.
        const int at = static_cast<int>(depth);
        if (fact.holderDepth != at) {
            if (fact.holderDepth >= 0)
                holders_.insert(Pair(block.name, fact.holderDepth), fact.holder);
            fact.holderDepth = at;
            fact.holder = holders_.value(Pair(block.name, at), -1);
        }
        if (fact.holder == parent.serial) fact.repeats = true;
        fact.holder = parent.serial;
        under.Insert(parent.name, block.name);
        for (qsizetype i = 1; i < openKinds_.size(); ++i)
            if (openKinds_[i].name != block.name) ++inside[Pair(openKinds_[i].name, block.name)];
    }

    QList<OpenKind> openKinds_;
    QHash<quint64, qint64> holders_; // (block kind, depth): serial of its latest parent
};

// Chooses the record kinds (see the header) into the plan and the layout.
void ChooseRecords(const Survey& survey, const ElementNames& names, XmlRecordPlan& plan,
                   XmlLayout& layout) {
    const int count = names.Count();
    QList<int> held(count); // by kind: the field names its blocks hold
    for (const quint64 pair : survey.holds.Pairs())
        ++held[High(pair)];
    const qsizetype fieldNames = survey.fieldNames.size();
    const auto holdsHalf = [&](int kind) {
        return kind != survey.root && survey.facts[kind].blocks > 0 && 2 * held[kind] >= fieldNames;
    };
    QList<bool> candidate(count);
    for (int kind = 0; kind < count; ++kind)
        candidate[kind] = survey.facts[kind].repeats && holdsHalf(kind);
    // The outer of two nested candidates wins, when all the inner one's blocks
    // stand inside the outer one's: any others are listings of their own.
    QList<bool> record = candidate;
    for (auto it = survey.inside.cbegin(); it != survey.inside.cend(); ++it)
        if (candidate[High(it.key())] && candidate[Low(it.key())] &&
            it.value() == survey.facts[Low(it.key())].blocks)
            record[Low(it.key())] = false;
    if (record.contains(true)) {
        // A lone block beside the records that holds at least half of their
        // names is a record too (the one sold listing among active ones); a
        // header block holds names of its own.
        QList<bool> inRecords(count);
        for (const quint64 pair : survey.holds.Pairs())
            if (record[High(pair)]) inRecords[Low(pair)] = true;
        const qsizetype recordNames = inRecords.count(true);
        QList<int> shared(count);
        for (const quint64 pair : survey.holds.Pairs())
            if (inRecords[Low(pair)]) ++shared[High(pair)];
        QList<bool> holdsRecords(count);
        QList<bool> enclosed(count); // inside a candidate, or around a record
        for (const quint64 pair : survey.under.Pairs())
            if (record[Low(pair)]) holdsRecords[High(pair)] = true;
        for (auto it = survey.inside.cbegin(); it != survey.inside.cend(); ++it) {
            if (candidate[High(it.key())]) enclosed[Low(it.key())] = true;
            if (record[Low(it.key())]) enclosed[High(it.key())] = true;
        }
        QList<int> beside;
        for (const quint64 pair : survey.under.Pairs()) {
            const int kind = Low(pair);
            if (holdsRecords[High(pair)] && !record[kind] && !survey.facts[kind].repeats &&
                !enclosed[kind] && holdsHalf(kind) && 2 * shared[kind] >= recordNames)
                beside.append(kind);
        }
        for (const int kind : std::as_const(beside))
            record[kind] = true;
    }
    QList<int> kinds;
    for (int kind = 0; kind < count; ++kind)
        if (record[kind]) kinds.append(kind);
    std::sort(kinds.begin(), kinds.end(), [&](int a, int b) {
        return survey.facts[a].firstBlock < survey.facts[b].firstBlock;
    });
    for (const int kind : std::as_const(kinds))
        layout.recordKinds.append(names.Name(kind));
    plan.recordKind = record;
    if (kinds.isEmpty()) {
        plan.documentIsRecord = true;
        layout.recordKinds.append(names.Name(survey.root));
    }
}

// ---- The naming reading: the fields of the names told apart ----

// A value that stands for any of an attribute's values once it has had more
// than can be columns.
constexpr int ManyValues = -2;
constexpr int Missing = -1;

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
    QString shown = value.simplified();
    shown.replace(QLatin1Char('<'), QChar(0x2039)).replace(QLatin1Char('>'), QChar(0x203A));
    return shown;
}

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

    void Name(const QList<int>& toldNames, QList<Column>& columns) {
        // Each told name's fields, shape by shape.
        QList<QList<ShapeField>> fieldsOf(toldNames.size());
        for (qsizetype s = 0; s < naming_.shapes.size(); ++s) {
            const Shape& shape = naming_.shapes[s];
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
            for (const Run& run : RunsOf(fields))
                for (qsizetype i = run.begin + 1; i < run.end && !byPath; ++i)
                    byPath = fields[i].path != fields[run.begin].path;
            plan_.byPath[t] = byPath;
            QList<int> groupPaths;
            QHash<int, qsizetype> groupOfPath;
            QList<QList<ShapeField>> grouped;
            for (const ShapeField& field : fields) {
                const int path = byPath ? field.path : -1;
                auto g = groupOfPath.constFind(path);
                if (g == groupOfPath.constEnd()) {
                    g = groupOfPath.insert(path, groupPaths.size());
                    groupPaths.append(path);
                    grouped.append(QList<ShapeField>());
                }
                grouped[g.value()].append(field);
            }
            for (qsizetype g = 0; g < grouped.size(); ++g)
                NameGroup(toldNames[t], groupPaths[g], grouped[g], columns);
        }
        if (tooMany_.recordSerial >= 0) Refuse();
    }

    void SetFileName(const QString& fileName) { fileName_ = fileName; }

private:
    void NameGroup(int name, int path, const QList<ShapeField>& fields, QList<Column>& columns) {
        const int groupNumber = static_cast<int>(plan_.groupList.size());
        plan_.groups.insert(Pair(name, path), groupNumber);
        plan_.groupList.append(Group());
        const QList<Run> runs = RunsOf(fields);
        qint64 holding = 0;
        qsizetype most = 0;
        for (const Run& run : runs) {
            holding += naming_.shapes[fields[run.begin].shape].records;
            most = std::max(most, run.end - run.begin);
        }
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
                const int number = classCount_++;
                found = classOf.insert(tuple, number);
                QString key;
                QString shown = base;
                for (qsizetype a = 0; a < chosen.size(); ++a) {
                    const QString* text =
                        tuple[a] < 0
                            ? nullptr
                            : &naming_.values.constFind(Pair(name, chosen[a]))->texts[tuple[a]];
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
            for (auto it = counted.cbegin(); it != counted.cend(); ++it)
                if (it.value() > MaxAlike &&
                    (tooMany_.recordSerial < 0 || shape.recordSerial < tooMany_.recordSerial))
                    tooMany_ = {shape.recordSerial, shape.line, shape.recordName, name, it.value()};
            counted.clear();
            for (qsizetype i = run.begin; i < run.end; ++i) {
                const int number = ++counted[classes[i]];
                if (number > MaxAlike) continue;
                const quint64 key = Pair(classes[i], number);
                const auto known = firstSerial.find(key);
                if (known == firstSerial.end())
                    firstSerial.insert(key, fields[i].serial);
                else if (fields[i].serial < known.value())
                    known.value() = fields[i].serial;
            }
        }
        for (auto it = firstSerial.cbegin(); it != firstSerial.cend(); ++it) {
            const int number = Low(it.key());
            QString shown = classNames.value(High(it.key()));
            if (number > 1) shown += QStringLiteral(" (%1)").arg(number);
            columns.append({it.value(), shown, true, it.key()});
        }
    }

    QList<int> Tuple(int set, const QList<int>& attributes) const {
        QList<int> tuple;
        tuple.reserve(attributes.size());
        for (const int attribute : attributes)
            tuple.append(naming_.ValueIn(set, attribute));
        return tuple;
    }

    // How well attributes tell a group's fields apart: the fields a record
    // holds alike with one before them, and the classes over the file.
    struct Verdict {
        qint64 alike = 0;
        qsizetype classes = 0;
    };

    // The values of up to MaxAttributesWeighed attributes, each weighed one
    // below MaxAlike values and so within a byte (0 for a missing one).
    using Packed = std::pair<quint64, quint64>;
    Packed Pack(int set, const QList<int>& attributes) const {
        Packed packed{0, 0};
        for (qsizetype a = 0; a < attributes.size(); ++a) {
            const auto value = static_cast<quint64>(naming_.ValueIn(set, attributes[a]) + 1);
            (a < 8 ? packed.first : packed.second) |= value << (8 * (a % 8));
        }
        return packed;
    }

    Verdict Judge(const QList<ShapeField>& fields, const QList<Run>& runs,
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
    QList<int> ChooseAttributes(int name, const QList<ShapeField>& fields, const QList<Run>& runs,
                                qint64 holding, qsizetype most) const {
        QList<int> weighed;
        QSet<int> seen;
        for (const Run& run : runs) {
            if (run.end - run.begin < 2) continue;
            for (qsizetype i = run.begin; i < run.end; ++i) {
                const QList<int>& pairs = naming_.sets[fields[i].set];
                for (qsizetype p = 0; p < pairs.size(); p += 2) {
                    if (seen.contains(pairs[p])) continue;
                    seen.insert(pairs[p]);
                    const auto values = naming_.values.constFind(Pair(name, pairs[p]));
                    if (values != naming_.values.constEnd() && !values->many)
                        weighed.append(pairs[p]);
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
            valueCount.insert(attribute, {distinct.size(), distinct.contains(Missing)});
        }
        std::stable_sort(weighed.begin(), weighed.end(),
                         [&](int a, int b) { return valueCount.value(a) < valueCount.value(b); });
        if (weighed.size() > MaxAttributesWeighed) weighed.resize(MaxAttributesWeighed);
        const qint64 limit = std::min<qint64>(MaxAlike, std::max<qint64>(holding, most));
        QList<int> chosen;
        qint64 alike = Judge(fields, runs, chosen).alike;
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

    [[noreturn]] void Refuse() const {
        vb::Raise(vb::ErrNo::InvalidArgument,
                  QStringLiteral("'%1' cannot be read as listings: the <%2> element that begins at "
                                 "line %3 holds %4 <%5> elements that nothing tells apart, so its "
                                 "listings cannot be told apart.")
                      .arg(fileName_, names_.Name(tooMany_.recordName))
                      .arg(tooMany_.line)
                      .arg(GroupedNumber(tooMany_.count), names_.Name(tooMany_.fieldName)));
    }

    const Naming& naming_;
    XmlRecordPlan& plan_;
    const ElementNames& names_;
    QString fileName_;
    int classCount_ = 0;
    TooMany tooMany_;
};

// ---- The filling reading ----

class Filling {
public:
    static constexpr bool WantsText = true;

    Filling(const XmlRecordPlan& plan, const QStringList& columns, vb::TextGrid& grid,
            Progress& progress)
        : plan_(plan), paths_(plan.paths), grid_(grid), progress_(progress), cells_(columns.size()),
          filled_(columns.size()) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            columnOfName_.insert(columns[i], static_cast<int>(i));
    }

    int Records() const { return records_; }

    void Start(const QXmlStreamReader& reader, OpenElements& open) {
        text_.clear();
        OpenElement& element = open.last();
        const qsizetype depth = open.size() - 1;
        if (recordDepth_ < 0) {
            if (!plan_.IsRecord(element.name, depth)) return;
            recordDepth_ = depth;
            recordLine_ = reader.lineNumber();
            ++recordNumber_;
            cells_.fill(QString());
            filled_.fill(false);
            return;
        }
        const int told = plan_.Told(element.name);
        if (told >= 0) element.mark = ClassOf(told, open, depth, reader.attributes());
    }

    void Text(QStringView text) { text_ += text; }

    void End(const QXmlStreamReader& reader, OpenElements& open) {
        if (recordDepth_ < 0) return;
        const OpenElement& element = open.last();
        const qsizetype depth = open.size() - 1;
        if (depth == recordDepth_) {
            recordDepth_ = -1;
            // A record element that holds no element is a field of that name, not a listing.
            if (element.holdsElements) AddRow(reader);
            return;
        }
        if (element.holdsElements) return;
        const int column =
            plan_.Told(element.name) >= 0 ? ToldColumn(element.mark) : PlainColumn(element.name);
        if (column < 0 || filled_[column]) return;
        filled_[column] = true;
        cells_[column] = text_;
    }

private:
    int PlainColumn(int name) {
        for (int known = static_cast<int>(plainColumns_.size()); known <= name; ++known)
            plainColumns_.append(known < plan_.names.Count()
                                     ? columnOfName_.value(plan_.names.Name(known), -1)
                                     : -1);
        return plainColumns_[name];
    }

    int ClassOf(int told, OpenElements& open, qsizetype depth,
                const QXmlStreamAttributes& attributes) {
        const int path = plan_.byPath[told] ? PathOf(open, depth - 1, recordDepth_, paths_) : -1;
        const int group = plan_.groups.value(Pair(open[depth].name, path), -1);
        if (group < 0) return -1;
        const Group& chosen = plan_.groupList[group];
        if (chosen.attributes.isEmpty()) return chosen.onlyClass;
        key_.resize(0);
        for (const QString& attribute : chosen.attributes) {
            const auto found = std::find_if(attributes.begin(), attributes.end(),
                                            [&](const QXmlStreamAttribute& candidate) {
                                                return candidate.name() == attribute;
                                            });
            if (found == attributes.end())
                key_ += QChar(1);
            else
                key_ += found->value();
            key_ += QChar(0);
        }
        return chosen.classes.value(key_, -1);
    }

    int ToldColumn(int cls) {
        if (cls < 0) return -1;
        if (ordinals_.size() <= cls) {
            ordinals_.resize(cls + 1);
            ordinalRecords_.resize(cls + 1);
            toldColumns_.resize(cls + 1);
        }
        if (ordinalRecords_[cls] != recordNumber_) {
            ordinalRecords_[cls] = recordNumber_;
            ordinals_[cls] = 0;
        }
        const int number = ++ordinals_[cls];
        QList<int>& columns = toldColumns_[cls];
        while (columns.size() < number) {
            const auto name =
                plan_.columns.constFind(Pair(cls, static_cast<int>(columns.size()) + 1));
            columns.append(name == plan_.columns.constEnd() ? -1 : columnOfName_.value(*name, -1));
        }
        return columns[number - 1];
    }

    void AddRow(const QXmlStreamReader& reader) {
        grid_.AddRow();
        grid_.SetRowData(grid_.Rows() - 1, static_cast<long>(recordLine_));
        for (qsizetype i = 0; i < cells_.size(); ++i)
            grid_.AppendToLastRow(static_cast<int>(i), cells_[i]);
        if (++records_ % RecordsBetweenProgress == 0) progress_.At(reader, records_);
    }

    const XmlRecordPlan& plan_;
    Paths paths_;
    vb::TextGrid& grid_;
    Progress& progress_;
    QHash<QString, int> columnOfName_;
    QList<int> plainColumns_;              // by element name
    QList<QList<int>> toldColumns_;        // by class and number in the record - 1
    QList<int> ordinals_, ordinalRecords_; // by class: fields of it so far, in which record
    QList<QString> cells_;
    QList<bool> filled_;
    QString text_;
    QString key_;
    qsizetype recordDepth_ = -1;
    qint64 recordLine_ = 0;
    int recordNumber_ = 0;
    int records_ = 0;
};

} // namespace

XmlDocument::XmlDocument(const QByteArray& bytes, QString fileName)
    : input_(std::make_unique<Input>(PrepareInput(bytes))), fileName_(std::move(fileName)) {}

XmlDocument::~XmlDocument() = default;

XmlLayout CollectXmlLayout(const XmlDocument& document, const ReadProgress& progress) {
    auto plan = std::make_shared<XmlRecordPlan>();
    XmlLayout layout;
    layout.plan = plan;
    Survey survey;
    {
        Progress first(progress, document, 0);
        Walk(document, plan->names, survey, first);
        first.Done(0);
    }
    const int count = plan->names.Count();
    survey.facts.resize(count);
    if (survey.fieldNames.isEmpty()) {
        Progress(progress, document, 1).Done(0);
        return layout;
    }
    ChooseRecords(survey, plan->names, *plan, layout);

    // The field names inside the records, the serial of each one's first
    // field there, and those that some record holds twice.
    QList<qint64> first(count, -1);
    QList<bool> twice(count);
    if (plan->documentIsRecord) {
        for (const int name : std::as_const(survey.fieldNames)) {
            first[name] = survey.facts[name].firstField;
            twice[name] = survey.facts[name].fields > 1;
        }
    } else {
        const QList<quint64>& held = survey.holds.Pairs();
        for (qsizetype i = 0; i < held.size(); ++i) {
            const int name = Low(held[i]);
            const qint64 serial = survey.firstHeld[i];
            if (plan->recordKind[High(held[i])] && (first[name] < 0 || serial < first[name]))
                first[name] = serial;
        }
        for (const quint64 pair : survey.twice.Pairs())
            if (plan->recordKind[High(pair)]) twice[Low(pair)] = true;
    }
    QList<Column> columns;
    QList<int> toldNames;
    plan->told.fill(-1, count);
    for (int name = 0; name < count; ++name) {
        if (first[name] < 0) continue;
        if (twice[name]) {
            plan->told[name] = static_cast<int>(toldNames.size());
            toldNames.append(name);
        } else {
            columns.append({first[name], plan->names.Name(name), false, 0});
        }
    }
    if (toldNames.isEmpty()) {
        Progress(progress, document, 1).Done(0);
    } else {
        Paths paths;
        Naming naming(*plan, paths);
        ElementNames names = plan->names;
        Progress second(progress, document, 1);
        Walk(document, names, naming, second);
        second.Done(0);
        plan->paths = paths;
        Namer namer(naming, *plan, plan->names);
        namer.SetFileName(document.FileName());
        namer.Name(toldNames, columns);
    }

    std::sort(columns.begin(), columns.end(),
              [](const Column& a, const Column& b) { return a.serial < b.serial; });
    // Names stay distinct even where attribute values read alike once shown.
    QSet<QString> taken;
    for (Column& column : columns) {
        QString name = column.name;
        for (int number = 2; taken.contains(name); ++number)
            name = column.name + QStringLiteral(" (%1)").arg(number);
        taken.insert(name);
        layout.names.append(name);
        if (column.told) plan->columns.insert(column.key, name);
    }
    return layout;
}

void ReadXmlRecords(const XmlDocument& document, const XmlLayout& layout, vb::TextGrid& grid,
                    const ReadProgress& progress) {
    const QStringList& columns = layout.names;
    grid.SetCols(0);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        grid.AddCol();
        grid.SetText(0, static_cast<int>(i), columns[i]);
    }
    const std::shared_ptr<const XmlRecordPlan> plan =
        layout.plan ? layout.plan : CollectXmlLayout(document).plan;
    Progress third(progress, document, XmlReadings - 1);
    Filling filling(*plan, columns, grid, third);
    if (plan->HasRecords()) {
        ElementNames names = plan->names;
        Walk(document, names, filling, third);
    }
    third.Done(filling.Records());
}

} // namespace listing
