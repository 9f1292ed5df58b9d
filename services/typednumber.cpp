#include "services/typednumber.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TypedNumber", text);
}

TypedNumber Refused(const QString& problem)
{
    TypedNumber number;
    number.problem = problem;
    return number;
}

} // namespace

TypedNumber ReadTypedNumber(const QString& typed, bool wholeNumber, const QLocale& locale)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return Refused(Tr("no number was entered"));
    // A comma counts as the decimal separator only under a locale whose decimal point is a comma;
    // under any other locale the branch below refuses it.
    const bool commaIsDecimal = locale.decimalPoint() == QLatin1Char(',');
    QString plain;
    int digits = 0;
    int separators = 0;
    // Example: "-1,5" under a comma locale becomes "-1.5" with digits 2 and separators 1, and
    // reads as -1.5. Under a point locale the comma is refused.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            plain += c;
        } else if (c == QLatin1Char('-') && i == 0) {
            plain += c;
        } else if (c == QLatin1Char('.') || (c == QLatin1Char(',') && commaIsDecimal)) {
            if (wholeNumber)
                return Refused(Tr("a whole number is needed, without decimals"));
            if (++separators > 1)
                return Refused(Tr("a number has at most one decimal separator, and no separators between "
                                  "thousands"));
            plain += QLatin1Char('.');
        } else if (c == QLatin1Char(',')) {
            // Where the comma separates thousands, "1,5" could be 15 or 1.5: neither is guessed.
            return Refused(wholeNumber ? Tr("a whole number is needed, written with digits only")
                                       : Tr("decimals are written after a point here (such as 1.5), and thousands "
                                            "without a separator"));
        } else {
            return Refused(Tr("\"%1\" is not a digit: a number is written with digits only").arg(c));
        }
    }
    // This catches texts with no digit at all, such as a lone "-" or ".".
    if (digits == 0)
        return Refused(Tr("no digits were entered"));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return Refused(Tr("the number is too large"));
    TypedNumber number;
    number.ok = true;
    number.value = value;
    return number;
}

QString TypedValueProblem(const QString& field, const QString& text, const QString& why)
{
    return Tr("%1: \"%2\" - %3").arg(field, text, why);
}
