#pragma once
// The first reading of an XML listing file: kinds, nesting and counts, no
// text; from them, which kinds of block are the records.

#include "XmlWalk.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QXmlStreamReader>

namespace listing::xmlreading {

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

// Chooses the record kinds (see XmlReader.h) into the plan and the layout.
void ChooseRecords(const Survey& survey, const ElementNames& names, XmlRecordPlan& plan,
                   XmlLayout& layout);

} // namespace listing::xmlreading
