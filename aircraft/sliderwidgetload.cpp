/*
 * A labelled bar for one load quantity: a ProgressBar spans the top row, with the minimum, name
 * and maximum labels under it. The widget keeps its own double value and maximum beside the bar's
 * int range. setText and setUnit rebuild the bar's format, setMax rebuilds its range and maximum
 * label, and refresh applies all three again. A value set in code reaches listeners only when
 * asked for, while a click on the bar always emits sigValueChanged.
 */
#include "aircraft/sliderwidgetload.h"

#include <QGridLayout>
#include <QLabel>

#include "aircraft/inikeyreader.h"
#include "aircraft/progressbar.h"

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
    m_maxLabel->setText(QStringLiteral("%1").arg(QString::number(m_max)));
    // Until setText or setUnit is called the bar shows only its value; ApplyFormat later puts the
    // text and unit around %v.
    m_bar->setFormat(QStringLiteral("%v"));
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->setRange(minimum, maximum);
    m_bar->setValue(value);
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
}

void SliderWidgetLoad::setValue(double value, bool emitevent)
{
    m_value = value;
    // The bar and the signal get the whole value from TruncateToInt, while m_value keeps the
    // double, which refresh uses to set the bar again.
    const int whole = TruncateToInt(value);
    m_bar->setValue(whole);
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
    // Unlike setValue, a click always emits, and it passes on the bar's int value.
    m_value = value;
    emit sigValueChanged(value);
}

void SliderWidgetLoad::refresh()
{
    update();
    ApplyFormat();
    ApplyRange();
    m_bar->setValue(TruncateToInt(m_value));
}

void SliderWidgetLoad::ApplyFormat()
{
    m_bar->setFormat(m_text + QStringLiteral(" %v ") + m_unit);
}

void SliderWidgetLoad::ApplyRange()
{
    // The maximum label shows the same whole value as the bar's top, not m_max itself.
    const int whole = TruncateToInt(m_max);
    m_bar->setRange(m_min, whole);
    m_maxLabel->setText(QStringLiteral("%1").arg(whole));
}
