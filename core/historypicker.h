#pragma once

#include <QDate>
#include <QDateTime>
#include <QVector>

#include <functional>

// What the history picker hands back: the dialog's result (1 = accepted), the chosen date and time
// (as shown, meant as UTC) and whether the SYNOPs are to come with the historical METARs.
struct HistoryPick
{
    int result = 0;
    QDateTime dateTime;
    bool downloadSynop = false;
};

// Runs the history picker modally over the dates for which history exists (in list order; the
// calendar spans first to last). The window sets one; without it the picker counts as cancelled.
using HistoryPicker = std::function<HistoryPick(const QVector<QDate>& dates)>;
