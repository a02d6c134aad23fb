#include "MapFile.h"

#include "platform/TextLines.h"

namespace listing {

QStringList ReadMapFile(const QString& path) {
    const QLatin1Char quote('"');
    QStringList mappingLines;
    for (QString line : vb::ReadTextLines(path)) {
        if (line.startsWith(quote)) line.remove(0, 1);
        if (line.endsWith(quote)) line.chop(1);
        if (line.contains(QLatin1String("<->"))) mappingLines << line;
    }
    return mappingLines;
}

void WriteMapFile(const QString& path, const QStringList& lines) {
    vb::WriteTextLines(path, lines, vb::EncodingFor(lines));
}

} // namespace listing
