/*
 * Turns INI values into ints, floats and bools, falling back to 0 where a value is unusable. Keys
 * are resolved by an exact match first and then by a lower-cased match. The constructor builds
 * both lookup maps once, and every getter goes through Value. ArraySize caps a declared array size
 * at the highest index that actually has entries.
 */
#include "aircraft/inikeyreader.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

bool IsText(const QVariant& value)
{
    // Text values are parsed from their string form instead of being converted by QVariant.
    return value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray;
}

bool IsNumber(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

float FiniteFloat(double number)
{
    // A double beyond FLT_MAX would become infinity as a float, so 1e39 gives 0, as do NaN and
    // infinity.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
        return 0.0f;
    return static_cast<float>(number);
}

} // namespace

float TextToFloat(const QString& text)
{
    bool ok = false;
    // Trimming lets " 12.5 " parse. Text that fails to parse gives 0.
    const double number = text.trimmed().toDouble(&ok);
    return ok ? FiniteFloat(number) : 0.0f;
}

int TruncateToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double whole = std::trunc(value);
    // The bounds are checked before the cast, because a cast of an out-of-range double is
    // undefined: 3e9 gives INT_MAX and -2.7 gives -2.
    if (whole <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (whole >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(whole);
}

int RoundToInt(double value)
{
    // std::round moves halves away from zero: 1764.5 gives 1765 and -2.5 gives -3.
    return std::isfinite(value) ? TruncateToInt(std::round(value)) : 0;
}

IniKeyReader::IniKeyReader(const IniValues& values) : m_groups(IniGroups(values))
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        m_values.insert(it.key(), it.value());
        // When keys differ only in case, the one met last takes the lower-cased slot.
        m_folded.insert(it.key().toLower(), it.key());
    }
}

QVariant IniKeyReader::Value(const QString& key) const
{
    const auto exact = m_values.constFind(key);
    if (exact != m_values.constEnd())
        return exact.value();
    const auto folded = m_folded.constFind(key.toLower());
    return folded == m_folded.constEnd() ? QVariant() : m_values.value(folded.value());
}

int IniKeyReader::Int(const QString& key, int missing) const
{
    const QVariant value = Value(key);
    // Only an absent key yields missing. A present value that cannot be parsed yields 0.
    if (!value.isValid())
        return missing;
    if (IsText(value)) {
        bool ok = false;
        // toInt rejects "12.5" and so gives 0, while a stored double 12.5 truncates to 12.
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? number : 0;
    }
    return IsNumber(value) ? TruncateToInt(value.toDouble()) : 0;
}

float IniKeyReader::Float(const QString& key) const
{
    const QVariant value = Value(key);
    // There is no default for a missing key: an invalid QVariant is neither text nor number, so
    // the result is 0.
    if (IsText(value))
        return TextToFloat(value.toString());
    return IsNumber(value) ? FiniteFloat(value.toDouble()) : 0.0f;
}

bool IniKeyReader::Bool(const QString& key, bool missing) const
{
    const QVariant value = Value(key);
    // For strings, QVariant::toBool is false only for empty, "0" or "false".
    return value.isValid() ? value.toBool() : missing;
}

int IniKeyReader::ArraySize(const QString& array) const
{
    // Example: a size of 5 with only A/1/k and A/3/k present gives 3. Gaps below the highest index
    // are not detected.
    const int size = Int(array + QStringLiteral("/size"));
    if (size <= 0)
        return 0;
    // A size far beyond the entries (a damaged or hostile file) must not make readers count on.
    const QString prefix = array.toLower() + QLatin1Char('/');
    int highest = 0;
    for (auto it = m_folded.constBegin(); it != m_folded.constEnd(); ++it) {
        const QString& key = it.key();
        if (!key.startsWith(prefix))
            continue;
        const int slash = key.indexOf(QLatin1Char('/'), prefix.size());
        // Keys with no second slash, such as "a/size", carry no index and are skipped.
        if (slash < 0)
            continue;
        bool ok = false;
        const int index = key.midRef(prefix.size(), slash - prefix.size()).toInt(&ok);
        if (ok && index > highest)
            highest = index;
    }
    return qMin(size, highest);
}
