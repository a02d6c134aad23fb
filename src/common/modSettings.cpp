#include "modSettings.h"

#include "modINI.h"
#include "platform/Form.h"

QString IniFile;

namespace {
// A coordinate as the text of a single-precision number: whole numbers have no decimal part.
QString SingleText(double twips) {
    return QString::number(static_cast<float>(twips), 'g', 7);
}
} // namespace

void SaveFormPosition(vb::Form& form) {
    const QString name = form.Name().trimmed().toUpper();
    INIWrite(IniFile, QStringLiteral("FORMS"), name + QStringLiteral("TOP"),
             SingleText(form.Top()));
    INIWrite(IniFile, QStringLiteral("FORMS"), name + QStringLiteral("LEFT"),
             SingleText(form.Left()));
    INIWrite(IniFile, QStringLiteral("FORMS"), name + QStringLiteral("HEIGHT"),
             SingleText(form.Height()));
    INIWrite(IniFile, QStringLiteral("FORMS"), name + QStringLiteral("WIDTH"),
             SingleText(form.Width()));
}
