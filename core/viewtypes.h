#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

struct WXFileData;

// Values that pass between the core and the window: what a dialog is to show and what the user
// answered in it.

// A time span (UTC) for which historical weather exists: from its start up to, not including, its end.
struct HistorySpan
{
    QDateTime from;
    QDateTime to;
};

// What the history picker offers: the dates with history files (in list order) for the calendar,
// the time it opens at (UTC, one that has weather), and the spans that have weather.
struct HistoryOffer
{
    QVector<QDate> dates;
    QDateTime preset;
    QVector<HistorySpan> spans;
};

// The history picker's answer: the dialog's result (1 = accepted), the chosen date and time (as
// shown, meant as UTC) and whether the SYNOPs are to come with the historical METARs.
struct HistoryPick
{
    int result = 0;
    QDateTime dateTime;
    bool downloadSynop = false;
};

// A stored weather snapshot as the user describes it before it is written.
struct StoredWeatherDescription
{
    QString title;
    QString description;
    QString location;
    // Shown as given; the time spec travels with the value.
    QDateTime time;
    // Saving it downloads the server's wind file (the dialog says so).
    bool windFileDownload = true;
};

// The stored-weather list's answer: accepted, and the XML file selected then (empty: none).
struct StoredWeatherChoice
{
    bool accepted = false;
    QString fileName;
};

// What the updater dialog offers: the two version texts, the installer's address and a rich-text
// line for its output (empty: none).
struct UpdateOffer
{
    QString currentVersion;
    QString newVersion;
    QString installerUrl;
    QString outputLine;
};

// What the stored-weather list does with a file while it is open: reads it to show it (false when
// it cannot), deletes it by its name in the folder (false when it stays).
struct StoredWeatherFiles
{
    std::function<bool(const QString& path, WXFileData& data)> read;
    std::function<bool(const QString& name, const QString& folder)> remove;
};

// The updater's answer: whether the user wants the installer at installerPath started now.
struct UpdaterChoice
{
    bool accepted = false;
    QString installerPath;
};
