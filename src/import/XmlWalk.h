#pragma once
// What every reading of an XML listing file shares: the file decoded for the
// parser, the walk through its elements, element names and block paths known
// by number, progress and the refusals of a file that cannot be read.

#include "XmlReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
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

using XmlInput = XmlDocument::Input;

// Deeper than any listing file goes; it bounds the work a field costs.
inline constexpr int MaxDepth = 64;
inline constexpr int ElementsBetweenProgress = 8192;
inline constexpr qsizetype PieceFed = qsizetype(1) << 20;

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

// The file as the parser is to read it, decoded here only when it is not
// UTF-8 or UTF-16.
XmlInput PrepareInput(const QByteArray& bytes);

// The refusals every reading may make, naming the file and the line.
[[noreturn]] void RefuseMalformed(const QXmlStreamReader& reader, const QString& fileName);
[[noreturn]] void RefuseDeep(const QXmlStreamReader& reader, const QString& fileName);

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
inline int PathOf(OpenElements& open, qsizetype depth, qsizetype recordDepth, Paths& paths) {
    qsizetype known = depth;
    while (known > recordDepth && open[known].path < 0)
        --known;
    int path = known == recordDepth ? 0 : open[known].path;
    for (qsizetype d = known + 1; d <= depth; ++d)
        open[d].path = path = paths.Of(path, open[d].name);
    return path;
}

} // namespace xmlreading

} // namespace listing
