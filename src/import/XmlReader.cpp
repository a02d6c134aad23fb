#include "XmlReader.h"

#include "platform/Cp1252.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"
#include "SourceText.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace listing {

namespace {

// Whether Qt's parser is to decode the bytes itself (a byte-order mark, a
// declared UTF-8 or UTF-16, or valid UTF-8 without a declaration); otherwise
// they are windows-1252 and decoded here.
bool ParserDecodes(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF") || view.startsWith("\xFF\xFE") ||
        view.startsWith("\xFE\xFF"))
        return true;
    // UTF-16 without a mark shows itself by the zero byte beside the "<".
    if (view.startsWith(QByteArrayView("\0<", 2)) || view.startsWith(QByteArrayView("<\0", 2)))
        return true;
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto match =
        declaration.match(QString::fromLatin1(view.first(std::min<qsizetype>(view.size(), 512))));
    if (match.hasMatch()) {
        const QString encoding = match.captured(1).toLower();
        return encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8") ||
               encoding.startsWith(QLatin1String("utf-16"));
    }
    return IsValidUtf8(bytes);
}

// A reader over the file's text, entity expansion bounded.
class XmlSource {
public:
    explicit XmlSource(const QByteArray& bytes) {
        if (ParserDecodes(bytes))
            reader_.addData(bytes);
        else
            reader_.addData(vb::FromAnsi(bytes));
        reader_.setEntityExpansionLimit(4096);
    }
    QXmlStreamReader& Reader() { return reader_; }

private:
    QXmlStreamReader reader_;
};

[[noreturn]] void RefuseMalformed(const QXmlStreamReader& reader, const QString& fileName) {
    vb::Raise(vb::ErrNo::InvalidArgument,
              QStringLiteral("'%1' is not well-formed XML at line %2, column %3: %4")
                  .arg(fileName)
                  .arg(reader.lineNumber())
                  .arg(reader.columnNumber())
                  .arg(reader.errorString()));
}

// An element being read: whether it holds child elements, and its text.
struct OpenElement {
    QString name;
    bool holdsElements = false;
    bool holdsFields = false;
    QString text;
};

// Walks the document, calling `field(name, text, parentDepth)` at the end of
// each element that holds text, `start(name, depth)` and `end(element, depth)`
// for every element.
template <class Start, class Field, class End>
void Walk(const QByteArray& bytes, const QString& fileName, Start&& start, Field&& field,
          End&& end) {
    XmlSource source(bytes);
    QXmlStreamReader& reader = source.Reader();
    QList<OpenElement> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!open.isEmpty()) open.last().holdsElements = true;
            open.append(OpenElement{reader.name().toString(), false, false, QString()});
            start(open.last().name, open.size() - 1);
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty() && !open.last().holdsElements) open.last().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            OpenElement element = open.takeLast();
            if (!element.holdsElements) {
                if (!open.isEmpty()) open.last().holdsFields = true;
                field(element.name, element.text, open.size() - 1);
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

XmlLayout CollectXmlLayout(const QByteArray& bytes, const QString& fileName) {
    XmlLayout layout;
    QStringList kinds; // in the order first seen holding a field
    QHash<QString, int> holding;
    QHash<QString, bool> named;
    Walk(
        bytes, fileName, [](const QString&, qsizetype) {},
        [&](const QString& name, const QString&, qsizetype) {
            if (named.value(name)) return;
            named.insert(name, true);
            layout.names.append(name);
        },
        [&](const OpenElement& element, qsizetype) {
            if (!element.holdsFields) return;
            if (!holding.contains(element.name)) kinds.append(element.name);
            ++holding[element.name];
        });
    // The kind that most often holds fields directly; the first seen on a tie.
    int most = 0;
    for (const QString& kind : std::as_const(kinds))
        if (holding.value(kind) > most) {
            most = holding.value(kind);
            layout.recordKind = kind;
        }
    return layout;
}

void ReadXmlRecords(const QByteArray& bytes, const QString& fileName, const XmlLayout& layout,
                    vb::TextGrid& grid) {
    const QStringList& names = layout.names;
    const QString& kind = layout.recordKind;
    grid.SetCols(0);
    for (qsizetype i = 0; i < names.size(); ++i) {
        grid.AddCol();
        grid.SetText(0, static_cast<int>(i), names[i]);
    }
    QHash<QString, int> columns;
    for (qsizetype i = 0; i < names.size(); ++i)
        columns.insert(names[i], static_cast<int>(i));

    // The record being read, and the depth of its element (-1 outside one).
    QList<QString> cells(names.size());
    QList<bool> filled(names.size());
    qsizetype recordDepth = -1;
    Walk(
        bytes, fileName,
        [&](const QString& name, qsizetype depth) {
            if (recordDepth >= 0 || name != kind) return;
            recordDepth = depth;
            cells.fill(QString());
            filled.fill(false);
        },
        [&](const QString& name, const QString& text, qsizetype) {
            if (recordDepth < 0) return;
            const int column = columns.value(name, -1);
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
