/*
 * Reads numbers out of text and writes numbers as text, either in a general form or by a format
 * pattern. Strict reading goes through PlainNumber, which checks the text and rewrites it for
 * strtod; Val instead takes the longest numeric beginning. Both end in ReadPlain, which raises
 * Overflow. Writing starts from ToDecimal, which fixes a magnitude at 15 significant decimal
 * digits, so rounding and layout work on digit strings, not on binary fractions. FormatNumber
 * picks a pattern section by the sign of the value, and FormatSection scales, rounds and then
 * fills the placeholders. The digit routines take magnitudes only; the sign is added by the public
 * functions.
 */
#include "VbNumber.h"

#include "VbError.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <QList>

namespace vb {

namespace {

// Accepts the ASCII digits only, which is what allows the readers below to narrow a matched
// character to char and pass it to strtod.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// D marks an exponent as well as E. The readers write either one as E, since strtod does not take
// D.
bool IsExponentMark(QChar c) {
    const char16_t u = c.unicode();
    return u == u'E' || u == u'e' || u == u'D' || u == u'd';
}

// The number of a numeric text in the form strtod reads ("-1234.5E3"), or
// nothing when the text is not numeric.
std::optional<QByteArray> PlainNumber(const QString& text) {
    // A single pass with i as the cursor: blanks, currency and sign, digits, fraction, exponent,
    // blanks. Blanks count only at the two ends, so "- 5" is not numeric.
    const qsizetype n = text.size();
    qsizetype i = 0;
    QByteArray plain;
    while (i < n && IsBlank(text[i]))
        ++i;
    // One currency sign may stand before or after the sign ("$1,000", "-$5", "$-5").
    bool currency = false;
    // Called on both sides of the sign; the shared flag makes the second call do nothing once a
    // currency sign was taken, so "$-$5" fails at the digits.
    const auto skipCurrency = [&] {
        if (currency || i >= n || text[i] != QLatin1Char('$')) return;
        currency = true;
        ++i;
    };
    skipCurrency();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        plain += static_cast<char>(text[i++].unicode());
    skipCurrency();

    // Counts the digits on both sides of the point together, so ".5" and "5." are numbers.
    int digits = 0;
    while (i < n) {
        if (IsDigit(text[i])) {
            plain += static_cast<char>(text[i++].unicode());
            // A comma needs a digit on each side, but group lengths are not checked: "1,234" gives
            // 1234 and "1,2" gives 12.
            ++digits;
        } else if (text[i] == QLatin1Char(',') && i > 0 && IsDigit(text[i - 1]) && i + 1 < n &&
                   IsDigit(text[i + 1])) {
            ++i; // a thousands separator
        } else {
            break;
        }
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        plain += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            plain += static_cast<char>(text[i++].unicode());
            ++digits;
        }
    }
    // Turns away texts with no digit at all, such as "", "-", "$" and ".".
    if (digits == 0) return std::nullopt;

    if (i < n && IsExponentMark(text[i])) {
        plain += 'E';
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            plain += static_cast<char>(text[i++].unicode());
        int exponentDigits = 0;
        while (i < n && IsDigit(text[i])) {
            plain += static_cast<char>(text[i++].unicode());
            ++exponentDigits;
        }
        // An exponent mark without digits makes the whole text not numeric, whereas Val reads the
        // same "1E" as 1.
        if (exponentDigits == 0) return std::nullopt;
    }
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i != n) return std::nullopt;
    return plain;
}

// Reads a plain number; 6 when it lies beyond a double (a number too small
// to hold reads 0, as the platform does).
double ReadPlain(const QByteArray& plain) {
    // The test is on the result and not on errno, because strtod may report a range error for tiny
    // numbers too, and those must not raise.
    const double value = std::strtod(plain.constData(), nullptr);
    if (std::isinf(value)) Raise(ErrNo::Overflow);
    return value;
}

// A number's significant digits (at most 15, without leading or trailing
// zeros; empty for 0) and where the decimal point stands among them:
// value = 0.digits * 10^point.
struct Decimal {
    QString digits;
    int point = 0;
};

// The magnitude must not be negative, as the digits are cut from fixed positions. 1234.5 prints as
// 1.23450000000000e+03, which gives the digits "12345" and point 3 + 1 = 4, that is 0.12345 *
// 10^4.
Decimal ToDecimal(double magnitude) {
    Decimal decimal;
    if (magnitude == 0 || !std::isfinite(magnitude)) return decimal;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
    const QString text = QString::fromLatin1(buffer); // "d.dddddddddddddde+XX"
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    decimal.digits = text.left(1) + text.mid(2, e - 2);
    decimal.point = text.mid(e + 1).toInt() + 1;
    // Ends before the string is empty, because the first digit of a number other than zero is not
    // 0.
    while (decimal.digits.endsWith(QLatin1Char('0')))
        decimal.digits.chop(1);
    return decimal;
}

// The general form shared by Str and CStr, without a sign.
QString GeneralForm(double magnitude, bool zeroBeforePoint) {
    // A whole number of at most 15 digits is its digits (prices and counts mostly are).
    if (magnitude < 1e15 && magnitude == std::trunc(magnitude))
        return QString::number(static_cast<qint64>(magnitude));
    const Decimal d = ToDecimal(magnitude);
    if (d.digits.isEmpty()) return QStringLiteral("0");
    const int n = static_cast<int>(d.digits.size());
    // The bounds decide between plain and exponent form: 0.0001234 has point -3 and stays plain,
    // 0.00001234 has point -4 and becomes 1.234E-05. The exponent shown is point - 1, since one
    // digit moves in front of the point, and it has at least two digits.
    if (d.point > 15 || d.point < -3) {
        const int exponent = d.point - 1;
        QString text = d.digits.left(1);
        if (n > 1) text += QLatin1Char('.') + d.digits.mid(1);
        return text + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
               QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    }
    if (d.point <= 0) {
        return (zeroBeforePoint ? QStringLiteral("0.") : QStringLiteral(".")) +
               QString(-d.point, QLatin1Char('0')) + d.digits;
    }
    // Reached when a fraction vanishes at 15 digits: 100000000000000.03125 leaves the digit "1"
    // with point 15, so 14 zeros must be put back.
    if (d.point >= n) return d.digits + QString(d.point - n, QLatin1Char('0'));
    return d.digits.left(d.point) + QLatin1Char('.') + d.digits.mid(d.point);
}

// ---- Format patterns ----

struct Token {
    enum Kind { DigitZero, DigitHash, Point, Comma, Percent, Literal } kind;
    QString text; // of a literal
};

struct Section {
    QList<Token> tokens;
};

// Splits a pattern into its sections at the ";" that are not quoted or escaped.
QStringList SplitSections(const QString& pattern) {
    // Starts with one empty section, so last() has something to append to and the result holds at
    // least one section, which FormatNumber relies on when it calls first().
    QStringList sections(1);
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            // The backslash and the quotes are kept in the section text, because ParseSection
            // needs them to tell literals from placeholders.
            sections.last() += c;
            sections.last() += pattern[++i];
            continue;
        } else if (!quoted && c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// Turns one section into tokens. Neighbouring literal characters are merged into one token, and a
// second point becomes literal text, so a section has at most one Point token.
Section ParseSection(const QString& text) {
    Section section;
    bool seenPoint = false;
    const auto literal = [&](const QString& s) {
        if (!section.tokens.isEmpty() && section.tokens.last().kind == Token::Literal)
            section.tokens.last().text += s;
        else
            section.tokens.append(Token{Token::Literal, s});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'0':
            section.tokens.append(Token{Token::DigitZero, {}});
            break;
        case u'#':
            section.tokens.append(Token{Token::DigitHash, {}});
            break;
        case u'.':
            if (seenPoint) {
                literal(QStringLiteral("."));
            } else {
                section.tokens.append(Token{Token::Point, {}});
                seenPoint = true;
            }
            break;
        case u',':
            section.tokens.append(Token{Token::Comma, {}});
            break;
        case u'%':
            section.tokens.append(Token{Token::Percent, {}});
            break;
        case u'"': {
            // A quote that is never closed takes the rest of the section as literal text, and
            // setting i to the size ends the loop.
            const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
            literal(text.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? text.size() : end;
            break;
        }
        case u'\\':
            // Takes the next character as it is, so "\#" shows a # and takes no digit. A lone
            // backslash at the end adds nothing.
            if (i + 1 < text.size()) literal(text.mid(++i, 1));
            break;
        default:
            literal(QString(c));
        }
    }
    return section;
}

// Adds one unit in the last place of a digit string, carrying leftwards.
QString Increment(QString digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Only nines, or an empty string, get here: "99" becomes "100" and "" becomes "1". The result
    // is then one digit longer, which callers must allow for.
    return QLatin1Char('1') + digits;
}

// The whole and fraction digits of a magnitude rounded to `places` decimals,
// halves away from zero. The whole part has no leading zeros ("" for 0); the
// fraction has exactly `places` digits.
void RoundToPlaces(double magnitude, int places, QString& whole, QString& fraction) {
    // The rounding looks at the 15-digit decimal, so 2.675 to 2 places is "2" and "675", the third
    // digit 5 rounds up, and the result is 2.68 although the stored double lies slightly below the
    // half.
    const Decimal d = ToDecimal(magnitude);
    const int n = static_cast<int>(d.digits.size());
    if (d.point > 0) {
        whole = d.digits.left(d.point) + QString(std::max(0, d.point - n), QLatin1Char('0'));
        fraction = d.digits.mid(d.point);
    } else {
        whole.clear();
        fraction = QString(-d.point, QLatin1Char('0')) + d.digits;
    }
    if (fraction.size() > places) {
        const bool roundUp = fraction[places] >= QLatin1Char('5');
        fraction.truncate(places);
        if (roundUp) {
            // Whole and fraction are raised as one string so that a carry can cross the point:
            // 9.999 to 2 places gives "999", then "1000", cut from the right into "10" and "00".
            // 0.5 to 0 places gives "" and then "1".
            const QString rounded = Increment(whole + fraction);
            whole = rounded.left(rounded.size() - places);
            fraction = rounded.right(places);
        }
    }
    fraction += QString(places - fraction.size(), QLatin1Char('0'));
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
}

struct Formatted {
    QString text;
    // True when no digit other than 0 is left after scaling and rounding; FormatNumber uses it to
    // leave out the minus sign.
    bool roundedToZero = false;
};

Formatted FormatSection(const Section& section, double magnitude) {
    const QList<Token>& tokens = section.tokens;
    // Without a point this stays at the token count, so each digit placeholder counts as a whole
    // one.
    qsizetype pointAt = tokens.size();
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Point) pointAt = i;

    QList<qsizetype> wholePlaces;
    QList<qsizetype> fractionPlaces;
    bool percent = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token::Kind kind = tokens[i].kind;
        if (kind == Token::DigitZero || kind == Token::DigitHash)
            (i < pointAt ? wholePlaces : fractionPlaces).append(i);
        if (kind == Token::Percent) percent = true;
    }

    // Commas between whole placeholders group by thousands; commas after the
    // last of them (before the point) each divide by 1000.
    bool grouping = false;
    // In "#,##0," the first comma groups and the last one scales: 1234567 becomes 1234.567, rounds
    // to 1235 and shows as "1,235". A comma before the first placeholder has no effect.
    int thousandsScale = 0;
    if (!wholePlaces.isEmpty()) {
        for (qsizetype i = wholePlaces.first() + 1; i < pointAt; ++i) {
            if (tokens[i].kind != Token::Comma) continue;
            if (i < wholePlaces.last())
                grouping = true;
            else
                ++thousandsScale;
        }
    }

    // Scaling comes before rounding, so the places apply to the number shown. Several percent
    // signs are each printed but multiply only once.
    if (percent) magnitude *= 100;
    for (int i = 0; i < thousandsScale; ++i)
        magnitude /= 1000;

    QString whole;
    QString fraction;
    RoundToPlaces(magnitude, static_cast<int>(fractionPlaces.size()), whole, fraction);
    bool zero = whole.isEmpty();
    for (QChar c : fraction)
        if (c != QLatin1Char('0')) zero = false;

    // Every placeholder from the first "0" on shows a digit, so the whole
    // part has at least that many (with leading zeros).
    qsizetype minimumWhole = 0;
    for (qsizetype k = 0; k < wholePlaces.size(); ++k) {
        if (tokens[wholePlaces[k]].kind == Token::DigitZero) {
            // Counts from the first "0" to the right end: "#,##0" needs 1 digit, while "0##" needs
            // 3, so 7 shows as "007".
            minimumWhole = wholePlaces.size() - k;
            break;
        }
    }
    if (whole.size() < minimumWhole)
        whole.prepend(QString(minimumWhole - whole.size(), QLatin1Char('0')));

    // Trailing "#" placeholders of the fraction drop trailing zeros.
    qsizetype minimumFraction = 0;
    // The last "0" sets the minimum: "0.0#" keeps one decimal, so 1.5 shows as "1.5" and 1 as
    // "1.0".
    for (qsizetype k = 0; k < fractionPlaces.size(); ++k)
        if (tokens[fractionPlaces[k]].kind == Token::DigitZero) minimumFraction = k + 1;
    while (fraction.size() > minimumFraction && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString out;
    // Emits whole digits [from, to) with thousands separators after them.
    const auto emitWhole = [&](qsizetype from, qsizetype to) {
        for (qsizetype d = from; d < to; ++d) {
            out += whole[d];
            // For 1234567 a comma follows the 1 (6 digits left) and the 4 (3 left). Counting in
            // the number and not in the pattern keeps the groups right even when the first
            // placeholder emits several digits.
            const qsizetype left = whole.size() - 1 - d; // digits still to its right
            if (grouping && left > 0 && left % 3 == 0) out += QLatin1Char(',');
        }
    };
    // The rightmost whole placeholder takes the last digit, and so on
    // leftwards; the leftmost takes every digit that is left over.
    const qsizetype wholeCount = wholePlaces.size();
    qsizetype placeIndex = 0;
    qsizetype fractionIndex = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case Token::DigitZero:
        case Token::DigitHash:
            if (i < pointAt) {
                const qsizetype fromRight = wholeCount - 1 - placeIndex;
                // Negative when the number has fewer digits than placeholders, and then nothing is
                // shown there. With "00-00" and 12345 the first placeholder gets index 1 and emits
                // "12", the others 3, 4 and 5, giving "123-45".
                const qsizetype digit = whole.size() - 1 - fromRight;
                if (placeIndex == 0)
                    emitWhole(0, std::max<qsizetype>(digit + 1, 0));
                else if (digit >= 0)
                    emitWhole(digit, digit + 1);
                ++placeIndex;
            } else {
                // The fraction may be shorter than its placeholders after the trimming above;
                // those left over print nothing.
                if (fractionIndex < fraction.size()) out += fraction[fractionIndex];
                ++fractionIndex;
            }
            break;
        case Token::Point:
            // With no placeholder before the point the whole digits still have to appear: ".00"
            // shows 12.5 as "12.50". The point itself is printed even when the decimals were
            // dropped, so "0.##" shows 2 as "2.".
            if (wholeCount == 0) emitWhole(0, whole.size());
            out += QLatin1Char('.');
            break;
        case Token::Percent:
            out += QLatin1Char('%');
            break;
        case Token::Literal:
            out += token.text;
            break;
        case Token::Comma:
            break;
        }
    }
    return {out, zero};
}

// Matches names without regard to case or outer blanks. Any other text comes back unchanged,
// blanks included, as they are literals in a pattern.
QString NamedFormat(const QString& pattern) {
    const QString name = pattern.trimmed().toLower();
    if (name == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (name == QLatin1String("standard")) return QStringLiteral("#,##0.00");
    if (name == QLatin1String("percent")) return QStringLiteral("0.00%");
    if (name == QLatin1String("currency")) return QStringLiteral("$#,##0.00;($#,##0.00)");
    return pattern;
}

} // namespace

// Checks the form only: "1E999" is numeric here, yet CDbl raises Overflow for it.
bool IsNumeric(const QString& text) {
    return PlainNumber(text).has_value();
}

double CDbl(const QString& text) {
    const std::optional<QByteArray> plain = PlainNumber(text);
    if (!plain) Raise(ErrNo::TypeMismatch);
    return ReadPlain(*plain);
}

// False means the text is not numeric, and value is then left untouched. A numeric text beyond a
// double still raises Overflow.
bool TryCDbl(const QString& text, double& value) {
    const std::optional<QByteArray> plain = PlainNumber(text);
    if (!plain) return false;
    value = ReadPlain(*plain);
    return true;
}

float CSng(const QString& text) {
    const double value = CDbl(text);
    // Tested before the cast, because converting a double outside the range of float is undefined.
    if (std::fabs(value) > static_cast<double>(FLT_MAX)) Raise(ErrNo::Overflow);
    return static_cast<float>(value);
}

namespace {
template <class Integer> Integer RoundToInteger(double value) {
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const double rounded = std::nearbyint(value);
    // Written as a negated "inside the range" so that NaN, which fails both comparisons, raises
    // too. The test follows the rounding: for int16_t 32767.4 passes as 32767, and 32767.5 becomes
    // 32768 and raises. Both limits must be exact as doubles, which holds for 16 and 32 bits but
    // not for the 64-bit maximum.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Integer>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Integer>::max())))
        Raise(ErrNo::Overflow);
    return static_cast<Integer>(rounded);
}
} // namespace

int16_t CInt(double value) {
    return RoundToInteger<int16_t>(value);
}

int32_t CLng(double value) {
    return RoundToInteger<int32_t>(value);
}

// Reads as far as the text makes a number and ignores the rest, so "12 34abc" gives 1234 and
// "1,234" gives 1. It raises no TypeMismatch, but too large a number still raises Overflow.
double Val(const QString& text) {
    // The text without blanks, tabs and line feeds, which Val skips wherever they stand.
    QString packed;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) packed += c;

    const qsizetype n = packed.size();
    qsizetype i = 0;
    QByteArray plain;
    if (i < n && (packed[i] == QLatin1Char('+') || packed[i] == QLatin1Char('-')))
        plain += static_cast<char>(packed[i++].unicode());
    bool anyDigit = false;
    while (i < n && IsDigit(packed[i])) {
        plain += static_cast<char>(packed[i++].unicode());
        anyDigit = true;
    }
    if (i < n && packed[i] == QLatin1Char('.')) {
        plain += '.';
        ++i;
        while (i < n && IsDigit(packed[i])) {
            plain += static_cast<char>(packed[i++].unicode());
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0;
    // An exponent counts only when digits follow it ("1E" reads 1).
    if (i < n && IsExponentMark(packed[i])) {
        // Looks ahead with its own index and buffer, so that a mark without digits, as in "5E+",
        // adds nothing to the number.
        qsizetype j = i + 1;
        QByteArray exponent = "E";
        if (j < n && (packed[j] == QLatin1Char('+') || packed[j] == QLatin1Char('-')))
            exponent += static_cast<char>(packed[j++].unicode());
        if (j < n && IsDigit(packed[j])) {
            while (j < n && IsDigit(packed[j]))
                exponent += static_cast<char>(packed[j++].unicode());
            plain += exponent;
        }
    }
    return ReadPlain(plain);
}

// Keeps a place for the sign, a blank when the number is not negative, and writes no zero before
// the point: 0.5 gives " .5" and -0.5 gives "-.5".
QString Str(double value) {
    const QString form = GeneralForm(std::fabs(value), false);
    return (value < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + form;
}

// Unlike Str it puts no blank in front and writes the zero before the point: 0.5 gives "0.5".
QString CStr(double value) {
    const QString form = GeneralForm(std::fabs(value), true);
    return value < 0 ? QLatin1Char('-') + form : form;
}

QString FormatNumber(double value, const QString& pattern) {
    const QString expanded = NamedFormat(pattern);
    // General Number has no placeholder pattern, so it is caught here and not in NamedFormat; an
    // empty pattern is treated the same way.
    if (expanded.isEmpty() ||
        expanded.trimmed().compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0)
        return CStr(value);

    const QStringList texts = SplitSections(expanded);
    const auto section = [&](qsizetype index) {
        // A missing or empty section is formatted with the first.
        const QString text = texts.value(index);
        return ParseSection(text.isEmpty() ? texts.first() : text);
    };
    // A negative section of its own shows the sign its own way, as the parentheses of Currency do:
    // -1234.5 gives "($1,234.50)" with no minus added.
    const bool ownNegativeSection = texts.size() > 1 && !texts[1].isEmpty();

    // The section is chosen by the value before rounding, so 0.001 uses the first section even
    // when it shows as 0.00. Zero also uses the first when there is no third.
    if (value == 0 && texts.size() > 2) return FormatSection(section(2), 0).text;
    if (value < 0) {
        // Passes the magnitude, since the digit routines take no sign. With "0.00", -0.001 comes
        // back as "0.00" and is returned without a minus.
        const Formatted formatted = FormatSection(section(1), -value);
        // A number that rounds to nothing shows no sign.
        if (ownNegativeSection || formatted.roundedToZero) return formatted.text;
        return QLatin1Char('-') + formatted.text;
    }
    return FormatSection(section(0), value).text;
}

} // namespace vb
