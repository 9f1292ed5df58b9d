#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

#include "weather/wxstationfiles.h"

class BackgroundTask;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QWidget;
class Settings;
class UserPrompt;

namespace aviation::weather {
class Station;
}

// The settings dialog's weather-station tool: reads the simulator's "wxstationlist.bin" and
// "wxmapping.bin" beside the dialog, looks identifiers up in what it read and appends the
// program's airports the files lack, after backing both up.
class WxStationsPage : public QObject
{
    Q_OBJECT

public:
    // The dialog's widgets the tool uses; they live as long as the dialog.
    struct Widgets
    {
        QAbstractButton* search = nullptr;
        QAbstractButton* add = nullptr;
        // The simulator folder as typed, read when a button is pressed.
        QLineEdit* simulatorPath = nullptr;
        QLineEdit* searchKey = nullptr;
        QLabel* status = nullptr;
        QPlainTextEdit* results = nullptr;
    };

    // A child of dialog, which parents the progress windows; prompt shows the boxes and airports
    // gives the airports to add. settings is not owned.
    WxStationsPage(QWidget* dialog, Settings* settings, const Widgets& widgets, std::function<UserPrompt&()> prompt,
                   std::function<std::vector<aviation::weather::Station>()> airports);
    ~WxStationsPage() override;

    // "read FS-Weather stations": nothing while the tool is busy.
    void Read();
    // "Search ICAO" in what the last read held.
    void Search();
    // "Add WX-Station into FS": reads the files again, backs them up and appends the airports.
    void Extend();

    // A read or an extend is under way.
    bool Busy() const;

    void SetAirportSource(std::function<std::vector<aviation::weather::Station>()> airports)
    {
        m_airports = std::move(airports);
    }

private:
    // Reads both files of the folder in the simulator path field into the held lists beside the
    // dialog, behind a progress window; then (when given) is told whether both were read to their
    // end.
    void ReadWxStationFiles(std::function<void(bool whole)> then);
    // Appends the airports the files lack; empty when done, else what stopped it.
    QString CreateWXStations();
    void WxResult(const QString& line);

    QWidget* m_dialog;
    Settings* m_settings;
    Widgets m_widgets;
    std::function<UserPrompt&()> m_prompt;
    std::function<std::vector<aviation::weather::Station>()> m_airports;
    // What the last read held: the entries of "wxstationlist.bin" (NULs kept) and the records of
    // "wxmapping.bin".
    QByteArrayList m_stations;
    QVector<WxMappingRecord> m_mapping;
    // The running read and its progress window.
    QPointer<BackgroundTask> m_read;
    QProgressDialog* m_progress = nullptr;
    // The extend's progress window lets events run: no tool may start meanwhile.
    bool m_extending = false;
};
