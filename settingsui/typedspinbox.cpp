/*
 * A spin box that keeps any typed text. validate accepts every keystroke. A text that is no whole
 * number in the allowed range is stored in m_typed and mapped to the box's own minimum, one below
 * the allowed range, which textFromValue turns back into that text. HoldsAllowedValue re-reads the
 * shown text against the allowed range, and the arrows step from the typed number clamped into
 * that range.
 */
#include "settingsui/typedspinbox.h"


#include <climits>

#include "services/typednumber.h"

TypedSpinBox::TypedSpinBox(QWidget* parent) : QSpinBox(parent)
{
    SetAllowedRange(0, 99);
}

void TypedSpinBox::SetAllowedRange(int minimum, int maximum)
{
    // Raised so that the sentinel one below it cannot overflow int.
    m_minimum = qMax(minimum, INT_MIN + 1);
    // A maximum below the minimum collapses the range to the minimum alone.
    m_maximum = qMax(maximum, m_minimum);
    // One below the range stands for a text that is no value of the box.
    setRange(m_minimum - 1, m_maximum);
}

bool TypedSpinBox::HoldsAllowedValue() const
{
    int value = 0;
    return ReadAllowed(cleanText(), value);
}

QString TypedSpinBox::Bare(const QString& text) const
{
    QString bare = text;
    if (!prefix().isEmpty() && bare.startsWith(prefix()))
        bare.remove(0, prefix().size());
    if (!suffix().isEmpty() && bare.endsWith(suffix()))
        bare.chop(suffix().size());
    return bare.trimmed();
}

bool TypedSpinBox::ReadAllowed(const QString& bare, int& value) const
{
    const TypedNumber number = ReadTypedNumber(bare, true);
    if (!number.ok || number.value < m_minimum || number.value > m_maximum)
        return false;
    value = static_cast<int>(number.value);
    return true;
}

QValidator::State TypedSpinBox::validate(QString&, int&) const
{
    // Every keystroke stays; OK says what cannot be used.
    return QValidator::Acceptable;
}

int TypedSpinBox::valueFromText(const QString& text) const
{
    int value = 0;
    if (ReadAllowed(Bare(text), value))
        return value;
    m_typed = Bare(text);
    // The sentinel value; textFromValue shows the stored text for it.
    return minimum();
}

QString TypedSpinBox::textFromValue(int value) const
{
    return value == minimum() ? m_typed : QString::number(value);
}

void TypedSpinBox::stepBy(int steps)
{
    // From the number typed, brought into the range; from the lowest value when there is none.
    const TypedNumber typed = ReadTypedNumber(cleanText(), true);
    // With a range of 1 to 60, a typed 75 steps down from 60 to 59, and an unreadable text steps
    // up from 1 to 2.
    const double from = typed.ok ? qBound(double(m_minimum), typed.value, double(m_maximum)) : double(m_minimum);
    const double next = qBound(double(m_minimum), from + double(steps) * singleStep(), double(m_maximum));
    setValue(static_cast<int>(next));
    selectAll();
    emit stepped(value());
}

QAbstractSpinBox::StepEnabled TypedSpinBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    const TypedNumber typed = ReadTypedNumber(cleanText(), true);
    // An unreadable text enables both arrows, so stepping can start from the lowest value.
    if (!typed.ok)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (typed.value < m_maximum)
        enabled |= StepUpEnabled;
    if (typed.value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}
