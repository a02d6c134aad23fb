#include "MapFile.h"

#include "platform/TextLines.h"

namespace listing {

QStringList ReadMapFile(const QString& path) {
    const QLatin1Char quote('"');
    const QStringList lines = vb::ReadTextLines(path);
    QStringList mappingLines;
    mappingLines.reserve(lines.size());
    for (const QString& line : lines) {
        QStringView kept(line);
        if (kept.startsWith(quote)) kept = kept.sliced(1);
        if (kept.endsWith(quote)) kept.chop(1);
        if (!kept.contains(QLatin1String("<->"))) continue;
        // A line kept whole shares its text with the line read (and its repeats).
        mappingLines << (kept.size() == line.size() ? line : kept.toString());
    }
    return mappingLines;
}

void WriteMapFile(const QString& path, const QStringList& lines) {
    vb::WriteTextLines(path, lines, vb::EncodingFor(lines));
}

} // namespace listing
