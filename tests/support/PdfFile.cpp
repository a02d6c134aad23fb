/*
 * Runs poppler's command line tools on one PDF and parses what they print. Each query goes through
 * Run, which starts a new process, so nothing is kept between calls and a file written again is
 * read afresh. Positions and paper sizes are turned from points into twips on the way.
 */
#include "PdfFile.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tarnwick::test {

namespace {

// A point is 1/72 inch and a twip 1/1440 inch.
constexpr double TwipsPerPoint = 20;

} // namespace

PdfFile::PdfFile(QString path) : path_(std::move(path)) {}

// A failure is recorded against the running test but does not stop it: the caller gets an empty
// string, from which the list queries make an empty list.
QString PdfFile::Run(const QString& tool, const QStringList& arguments) const {
    QProcess process;
    process.start(tool, arguments);
    // The wait also fails when the tool could not be started, for instance because it is not
    // installed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " could not read " << path_.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfFile::Layout() const {
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), path_, QStringLiteral("-")});
}

QStringList PdfFile::PageLines(int page) const {
    const QString text =
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), path_, QStringLiteral("-")});
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // The form feed that ends a page would otherwise be left as a line of its own.
        line.remove(QLatin1Char('\f'));
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

QList<PdfWord> PdfFile::Words() const {
    QXmlStreamReader xml(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path_, QStringLiteral("-")}));
    QList<PdfWord> words;
    // Words carry no page number, so the page elements are counted as they open; the first makes
    // this 1.
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) ++page;
        if (xml.name() != QLatin1String("word")) continue;
        const QXmlStreamAttributes a = xml.attributes();
        PdfWord word;
        word.page = page;
        // An xMin of 36 points becomes 720 twips, half an inch.
        word.left = a.value(QLatin1String("xMin")).toDouble() * TwipsPerPoint;
        word.top = a.value(QLatin1String("yMin")).toDouble() * TwipsPerPoint;
        word.right = a.value(QLatin1String("xMax")).toDouble() * TwipsPerPoint;
        word.bottom = a.value(QLatin1String("yMax")).toDouble() * TwipsPerPoint;
        // This moves the reader on to the word's end tag, so the attributes have to be taken
        // first.
        word.text = xml.readElementText();
        words << word;
    }
    return words;
}

QList<PdfPage> PdfFile::Pages() const {
    // pdfinfo names each page's size with -f and -l.
    const QString info =
        Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("100000"), path_});
    // The multiline option lets ^ match at each line. "Page 1 size: 612 x 792 pts" gives 612 and
    // 792, which become 12240 by 15840 twips.
    static const QRegularExpression size(
        QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"),
        QRegularExpression::MultilineOption);
    QList<PdfPage> pages;
    for (auto match = size.globalMatch(info); match.hasNext();) {
        const auto m = match.next();
        pages << PdfPage{m.captured(1).toDouble() * TwipsPerPoint,
                         m.captured(2).toDouble() * TwipsPerPoint};
    }
    return pages;
}

QStringList PdfFile::Fonts() const {
    QStringList fonts;
    const QStringList lines = Run(QStringLiteral("pdffonts"), {path_}).split(QLatin1Char('\n'));
    // The first two lines are the column headings and the rule below them.
    for (int i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (name.isEmpty()) continue;
        // A subset is named "ABCDEF+Face".
        if (name.size() > 7 && name[6] == QLatin1Char('+')) name = name.mid(7);
        fonts << name;
    }
    return fonts;
}

QList<PdfImage> PdfFile::ImageList() const {
    QList<PdfImage> images;
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines =
        Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path_}).split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The object ID fills two columns, number and generation, which puts x-ppi at index 12 and
        // y-ppi at 13. Shorter lines, such as the empty last one, are passed over.
        if (columns.size() < 14) continue;
        images << PdfImage{columns[0].toInt(), columns[3].toInt(), columns[4].toInt(),
                           columns[12].toDouble(), columns[13].toDouble()};
    }
    return images;
}

QStringList PdfFile::Images() const {
    QStringList images;
    for (const PdfImage& image : ImageList())
        images << QStringLiteral("%1 x %2").arg(image.width).arg(image.height);
    return images;
}

} // namespace tarnwick::test
