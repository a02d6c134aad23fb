/*
 * Splits a number at its point and groups the whole part only, so the decimals stay as typed.
 */
#include "FormatThousands.h"

#include "common/modCommon.h"
#include "platform/VbNumber.h"

QString FormatThousands(const QString& text) {
    const QString value = UTrim(text);
    if (!vb::IsNumeric(value)) return value;

    const qsizetype point = value.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? value : value.left(point);
    // A point with nothing after it is dropped.
    const QString decimals = point < 0 || point == value.size() - 1 ? QString() : value.mid(point);
    const QString sign = value.startsWith(QLatin1Char('$')) ? QStringLiteral("$") : QString();

    const QString digits = IntegerPart(whole);
    if (digits.size() < 4) return sign + digits + decimals;
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 250000 gets one at i = 3.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return sign + grouped + decimals;
}
