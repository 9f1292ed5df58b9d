#include "aircraftui/sliderwidgetload.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "aircraft/inikeyreader.h"
#include "aircraftui/progressbar.h"

SliderWidgetLoad::SliderWidgetLoad(QWidget* parent, const QString& name, int maximum, int value, int minimum)
    : QWidget(parent), m_bar(new ProgressBar(this)), m_minLabel(new QLabel(this)), m_maxLabel(new QLabel(this)),
      m_nameLabel(new QLabel(this)), m_min(minimum), m_max(maximum), m_value(value), m_name(name)
{
    auto* layout = new QGridLayout(this);
    // Tight, so that a scroll area shows several bars at once.
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(0);
    layout->addWidget(m_bar, 0, 0, 1, 3);
    layout->addWidget(m_minLabel, 1, 0, Qt::AlignLeft);
    layout->addWidget(m_nameLabel, 1, 1, Qt::AlignHCenter);
    layout->addWidget(m_maxLabel, 1, 2, Qt::AlignRight);

    m_nameLabel->setText(name);
    m_minLabel->setText(QStringLiteral("%1").arg(minimum));
    m_bar->setAlignment(Qt::AlignCenter);
    ApplyRange();
    ApplyValue();
    ApplyFormat();
    connect(m_bar, &ProgressBar::sigClickedValue, this, &SliderWidgetLoad::OnSliderValueChanged);
}

void SliderWidgetLoad::setText(const QString& text)
{
    m_text = text;
    ApplyFormat();
}

void SliderWidgetLoad::setUnit(const QString& unit)
{
    m_unit = unit;
    ApplyFormat();
}

void SliderWidgetLoad::setMax(double maximum)
{
    m_max = maximum;
    ApplyRange();
    ApplyValue();
    ApplyFormat();
}

void SliderWidgetLoad::setValue(double value, bool emitevent)
{
    m_value = value;
    const int whole = RoundToInt(value);
    ApplyValue();
    ApplyFormat();
    if (emitevent) {
        emit sigValueChanged(whole);
    }
}

void SliderWidgetLoad::setValue(double value)
{
    setValue(value, false);
}

void SliderWidgetLoad::OnSliderValueChanged(int value)
{
    m_value = value;
    ApplyFormat();
    emit sigValueChanged(value);
}

void SliderWidgetLoad::refresh()
{
    update();
    ApplyRange();
    ApplyValue();
    ApplyFormat();
}

bool SliderWidgetLoad::HasLimit() const
{
    return TruncateToInt(m_max) > m_min;
}

int SliderWidgetLoad::ShownValue() const
{
    // Rounded to the unit shown; a value within the maximum shows no more than the maximum's
    // whole part, which the bar ends at.
    const int whole = RoundToInt(m_value);
    return m_value <= m_max ? std::min(whole, TruncateToInt(m_max)) : whole;
}

QString SliderWidgetLoad::ValueText() const
{
    // %v is the bar's own value, which never leaves its range: a value outside it (a station the
    // simulator loaded past its maximum, or any value of a bar without one) is written out.
    const int whole = ShownValue();
    if (HasLimit() && whole >= m_min && whole <= TruncateToInt(m_max)) {
        return QStringLiteral("%v");
    }
    return QString::number(whole);
}

void SliderWidgetLoad::ApplyFormat()
{
    const QString value = ValueText();
    m_bar->setFormat(
        m_text.isEmpty() && m_unit.isEmpty() ? value : m_text + QLatin1Char(' ') + value + QLatin1Char(' ') + m_unit);
}

void SliderWidgetLoad::ApplyRange()
{
    if (HasLimit()) {
        const int whole = TruncateToInt(m_max);
        m_bar->setRange(m_min, whole);
        m_maxLabel->setText(QStringLiteral("%1").arg(whole));
        m_bar->setEnabled(true);
        return;
    }
    // A bar whose range has no width runs Qt's busy animation; this one stays empty, takes no
    // clicks and says why.
    m_bar->setRange(m_min, m_min + 1);
    m_maxLabel->setText(tr("no limit set"));
    m_bar->setEnabled(false);
}

void SliderWidgetLoad::ApplyValue()
{
    m_bar->setValue(HasLimit() ? std::clamp(ShownValue(), m_bar->minimum(), m_bar->maximum()) : m_bar->minimum());
}
