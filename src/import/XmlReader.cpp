#include "XmlReader.h"

#include "platform/Cp1252.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "SourceText.h"

#include <QHash>

#include <algorithm>
#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace listing {

// The file as the parser is to read it: its text decoded here (UTF-8 or
// windows-1252), or its bytes, for the parser to decode by their byte-order
// mark or declaration.
struct XmlDocument::Input {
    QString text;
    QByteArray bytes;
};

namespace {

using XmlInput = XmlDocument::Input;

XmlInput PrepareInput(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    // A byte-order mark, or UTF-16 without one (a zero byte beside the "<").
    if (view.startsWith("\xEF\xBB\xBF") || view.startsWith("\xFF\xFE") ||
        view.startsWith("\xFE\xFF") || view.startsWith(QByteArrayView("\0<", 2)) ||
        view.startsWith(QByteArrayView("<\0", 2)))
        return {{}, bytes};
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto match =
        declaration.match(QString::fromLatin1(view.first(std::min<qsizetype>(view.size(), 512))));
    const QString declared = match.hasMatch() ? match.captured(1).toLower() : QString();
    if (declared.startsWith(QLatin1String("utf-16"))) return {{}, bytes};
    const bool utf8 = IsValidUtf8(bytes);
    if (declared == QLatin1String("utf-8") || declared == QLatin1String("utf8"))
        // Bytes that are not what the declaration says are the parser's to refuse.
        return utf8 ? XmlInput{QString::fromUtf8(bytes), {}} : XmlInput{{}, bytes};
    if (declared.isEmpty() && utf8) return {QString::fromUtf8(bytes), {}};
    return {vb::FromAnsi(bytes), {}};
}

[[noreturn]] void RefuseMalformed(const QXmlStreamReader& reader, const QString& fileName) {
    vb::Raise(vb::ErrNo::InvalidArgument,
              QStringLiteral("'%1' is not well-formed XML at line %2, column %3: %4")
                  .arg(fileName)
                  .arg(reader.lineNumber())
                  .arg(reader.columnNumber())
                  .arg(reader.errorString()));
}

// Element names, each kept once and known by its number. A listing file uses
// a few dozen names millions of times: those are found by a plain search; a
// file of many more names (a hostile one) finds the rest through a hash.
class ElementNames {
public:
    int Number(QStringView name) {
        const qsizetype searched = std::min<qsizetype>(names_.size(), Searched);
        for (qsizetype i = 0; i < searched; ++i)
            if (names_[i] == name) return static_cast<int>(i);
        if (names_.size() > Searched) {
            const auto found = hashed_.constFind(name.toString());
            if (found != hashed_.constEnd()) return found.value();
        }
        const int number = static_cast<int>(names_.size());
        names_.append(name.toString());
        if (number >= Searched) hashed_.insert(names_.last(), number);
        return number;
    }
    const QString& Name(int number) const { return names_[number]; }
    int Count() const { return static_cast<int>(names_.size()); }

private:
    static constexpr qsizetype Searched = 64;
    QStringList names_;
    QHash<QString, int> hashed_;
};

// An element being read: whether it holds child elements or fields, and its text.
struct OpenElement {
    int name = 0;
    bool holdsElements = false;
    bool holdsFields = false;
    QString text;
};

// Reads the document once, calling `start(name, depth)` for every element,
// `field(name, text)` at the end of each element that holds text (no child
// elements) and `end(element, depth)` at the end of every element. Text is
// gathered only when `withText` is set.
template <class Start, class Field, class End>
void Walk(const XmlInput& input, const QString& fileName, ElementNames& names, bool withText,
          Start&& start, Field&& field, End&& end) {
    QXmlStreamReader reader;
    if (input.bytes.isNull())
        reader.addData(input.text);
    else
        reader.addData(input.bytes);
    reader.setEntityExpansionLimit(4096);
    QList<OpenElement> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!open.isEmpty()) {
                open.last().holdsElements = true;
                open.last().text.clear();
            }
            open.append(OpenElement{names.Number(reader.name()), false, false, QString()});
            start(open.last().name, open.size() - 1);
            break;
        case QXmlStreamReader::Characters:
            if (withText && !open.isEmpty() && !open.last().holdsElements)
                open.last().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            OpenElement element = open.takeLast();
            if (!element.holdsElements) {
                if (!open.isEmpty()) open.last().holdsFields = true;
                field(element.name, element.text);
            }
            end(element, open.size());
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) RefuseMalformed(reader, fileName);
}

} // namespace

XmlDocument::XmlDocument(const QByteArray& bytes, QString fileName)
    : input_(std::make_unique<Input>(PrepareInput(bytes))), fileName_(std::move(fileName)) {}

XmlDocument::~XmlDocument() = default;

XmlLayout CollectXmlLayout(const XmlDocument& document) {
    ElementNames names;
    QList<int> fields; // the names of elements that hold text, in order of first appearance
    QList<bool> isField;
    QList<int> kinds;   // the names of elements holding fields, in the order first seen
    QList<int> holding; // by name: how many elements of that name hold fields
    const auto grow = [&] {
        isField.resize(names.Count());
        holding.resize(names.Count());
    };
    Walk(
        document.Content(), document.FileName(), names, false, [&](int, qsizetype) { grow(); },
        [&](int name, const QString&) {
            if (isField[name]) return;
            isField[name] = true;
            fields.append(name);
        },
        [&](const OpenElement& element, qsizetype) {
            if (!element.holdsFields) return;
            if (holding[element.name]++ == 0) kinds.append(element.name);
        });
    XmlLayout layout;
    for (const int name : std::as_const(fields))
        layout.names.append(names.Name(name));
    // The kind that most often holds fields directly; the first seen on a tie.
    int most = 0;
    for (const int kind : std::as_const(kinds))
        if (holding[kind] > most) {
            most = holding[kind];
            layout.recordKind = names.Name(kind);
        }
    return layout;
}

void ReadXmlRecords(const XmlDocument& document, const XmlLayout& layout, vb::TextGrid& grid) {
    const QStringList& fields = layout.names;
    grid.SetCols(0);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        grid.AddCol();
        grid.SetText(0, static_cast<int>(i), fields[i]);
    }
    QHash<QString, int> columns;
    for (qsizetype i = 0; i < fields.size(); ++i)
        columns.insert(fields[i], static_cast<int>(i));
    ElementNames names;
    QList<int> columnOf; // by name: its column, -1 for none
    int kind = -1;
    // The record being read, and the depth of its element (-1 outside one).
    QList<QString> cells(fields.size());
    QList<bool> filled(fields.size());
    qsizetype recordDepth = -1;
    Walk(
        document.Content(), document.FileName(), names, true,
        [&](int name, qsizetype depth) {
            while (columnOf.size() < names.Count()) {
                const QString& added = names.Name(static_cast<int>(columnOf.size()));
                columnOf.append(columns.value(added, -1));
                if (added == layout.recordKind) kind = static_cast<int>(columnOf.size() - 1);
            }
            if (recordDepth >= 0 || name != kind) return;
            recordDepth = depth;
            cells.fill(QString());
            filled.fill(false);
        },
        [&](int name, const QString& text) {
            if (recordDepth < 0) return;
            const int column = columnOf[name];
            // A field named twice in one record keeps its first text.
            if (column < 0 || filled[column]) return;
            filled[column] = true;
            cells[column] = text;
        },
        [&](const OpenElement&, qsizetype depth) {
            if (depth != recordDepth) return;
            recordDepth = -1;
            grid.AddRow();
            for (qsizetype i = 0; i < cells.size(); ++i)
                grid.AppendToLastRow(static_cast<int>(i), cells[i]);
        });
}

} // namespace listing
