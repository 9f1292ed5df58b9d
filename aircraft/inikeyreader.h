#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "services/inifile.h"

// The values of an INI file as the program's reader decodes them, looked up by key path without
// regard to letter case. Of keys that differ only in case, the one spelled as asked wins.
class IniKeyReader
{
public:
    explicit IniKeyReader(const IniValues& values);

    // Invalid when missing.
    QVariant Value(const QString& key) const;
    bool Contains(const QString& key) const { return Value(key).isValid(); }
    QString Text(const QString& key) const { return Value(key).toString(); }
    // 0 for a value that is no whole number.
    int Int(const QString& key, int missing = 0) const;
    // 0 for a value that is no finite single-precision number.
    float Float(const QString& key) const;
    bool Bool(const QString& key, bool missing) const;
    // The array's size key, counted only as far as its entries exist (A/1/k up to A/n/k).
    int ArraySize(const QString& array) const;
    QStringList Groups() const { return m_groups; }

private:
    QHash<QString, QVariant> m_values;
    // Lower-cased key path -> a key of m_values.
    QHash<QString, QString> m_folded;
    QStringList m_groups;
};

// 0 for text that is no finite single-precision number.
float TextToFloat(const QString& text);

// Truncates toward zero into the int range; a value that is no finite number gives 0.
int TruncateToInt(double value);
// The nearest whole number (halves away from zero) into the int range; a value that is no finite
// number gives 0. Weights are kept and shown this way: 1764.8 lbs is 1765, not 1764.
int RoundToInt(double value);
