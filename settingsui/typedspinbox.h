#pragma once

#include <QSpinBox>

// A number box of the settings dialog that keeps whatever the user types: a value outside its
// range, a decimal or a letter stays as typed (nothing is dropped, cut to the range or put back
// when the box loses focus), so that the check at OK sees it and says what is wrong. The arrows
// step within the range.
class TypedSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit TypedSpinBox(QWidget* parent = nullptr);

    // The values the box takes. (The box's own minimum lies one below: it stands for a text that
    // is no value.)
    void SetAllowedRange(int minimum, int maximum);
    int AllowedMinimum() const { return m_minimum; }
    int AllowedMaximum() const { return m_maximum; }
    // The text is a whole number within the range.
    bool HoldsAllowedValue() const;

    void stepBy(int steps) override;

signals:
    // The arrows, the page keys or the wheel changed the value (typing does not).
    void stepped(int value);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    StepEnabled stepEnabled() const override;

private:
    // The text without the box's prefix and suffix.
    QString Bare(const QString& text) const;
    // The text as a whole number within the range; none for anything else.
    bool ReadAllowed(const QString& bare, int& value) const;

    // A text that is not a value of the box, and the value that stands for it (one below the
    // range, so that it is never taken for a value).
    mutable QString m_typed;
    int m_minimum = 0;
    int m_maximum = 99;
};
