#pragma once

#include <QString>
#include <QWidget>

class ProgressBar;
class QLabel;

// One labelled load bar of the load editor: a fuel tank or a payload station. The bar shows
// "name value unit" (the held value, also past the bar's end); below it the minimum, the name and
// the maximum. The user sets it by clicking
// or dragging the bar; the editor sets it from the simulator's answers.
class SliderWidgetLoad : public QWidget
{
    Q_OBJECT

public:
    SliderWidgetLoad(QWidget* parent, const QString& name, int maximum, int value, int minimum);

    void setText(const QString& text);
    void setUnit(const QString& unit);
    // Repaints and brings format, range, value and maximum label up to the held values.
    void refresh();

    double GetValue() const { return m_value; }
    double GetMax() const { return m_max; }
    int GetMin() const { return m_min; }
    QString GetName() const { return m_name; }
    QString GetUnit() const { return m_unit; }
    ProgressBar* GetBar() const { return m_bar; }
    // False for a maximum of no more than the minimum: the bar then shows "no limit set", stays
    // empty and cannot be set, while the value is still held and shown as a number.
    bool HasLimit() const;

signals:
    // The bar's value as a whole number, after the user moved it or an emitting setValue.
    void sigValueChanged(int value);

public slots:
    // The user clicked or dragged the bar to value.
    void OnSliderValueChanged(int value);
    void setValue(double value, bool emitevent);
    void setValue(double value);
    void setMax(double maximum);

private:
    void ApplyFormat();
    void ApplyRange();
    void ApplyValue();
    // The held value as a whole number of the unit shown.
    int ShownValue() const;
    // "%v" while the bar can show the value, else the value as a number.
    QString ValueText() const;

    ProgressBar* m_bar = nullptr;
    QLabel* m_minLabel = nullptr;
    QLabel* m_maxLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    int m_min = 0;
    double m_max = 0.0;
    double m_value = 0.0;
    QString m_name;
    QString m_text;
    QString m_unit;
};
