#pragma once

#include <QLocale>
#include <QString>

// A number as the user typed it into a field: digits with at most one decimal separator, which is
// the point (the program's own fields show it) or the comma where the locale writes decimals with
// one, and a minus sign in front. Nothing is dropped or guessed: letters, blanks inside the number,
// group separators, an exponent or a second separator make it no number, and problem says in
// words what is wrong.
struct TypedNumber
{
    bool ok = false;
    double value = 0.0;
    // Empty when ok.
    QString problem;
};

// wholeNumber refuses decimals too. An empty text is no number.
TypedNumber ReadTypedNumber(const QString& text, bool wholeNumber, const QLocale& locale = QLocale());

// The usual words for a typed value a field cannot take: field, the text as typed, why.
QString TypedValueProblem(const QString& field, const QString& text, const QString& why);
