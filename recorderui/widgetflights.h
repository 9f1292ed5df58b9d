#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

#include "recorder/flight.h"

class Settings;
class Ui_WidgetFlights;
class UserPrompt;
class WidgetFlightMap;

// The recorded-flights browser: the flight files of the flights folder, a page at a time, each
// with a button that shows its track on the flight map and one that deletes its file. The list
// is read when the window opens and after each deletion. GUI thread only.
class WidgetFlights : public QWidget
{
    Q_OBJECT

public:
    // The settings give the flights folder; not owned, they outlive the window.
    explicit WidgetFlights(Settings* settings, QWidget* parent = nullptr);
    ~WidgetFlights() override;

    // Asks before a deletion and tells of a file that cannot be shown (not owned); without one
    // nothing is deleted.
    void SetPrompt(UserPrompt* prompt);
    // Draws the flight map's base layers; call it once sigDebugString is connected.
    void Init();

    // Rebuilds the list from the folder's flight files, sorted by name (names begin with the
    // recording time, so ids and pages stay the same between openings); a file that holds no
    // flight is listed as unreadable with the reason. True when the folder holds at least one
    // flight file.
    bool ReadFlights(const QString& folder);
    // Fills one table row with the flight's cells and its two buttons.
    void AddFlightRow(int row, const Flight& flight);

    // Shows the map window with the flight read from the file; for a file that cannot be read no
    // map opens, and a box and the log say which and why.
    void ShowFlight(const QString& fileName);
    // Asks, then removes the flight's file when the list holds it, and reads the list again.
    void DeleteFlight(Flight flight);

    WidgetFlightMap* GetMapWindow() const { return mapWindow; }
    const QVector<Flight>& GetFlights() const { return flights; }
    const QVector<Flight>& GetPageFlights() const { return pageFlights; }
    int GetCurrentPage() const { return currentPage; }

signals:
    void sigClosed();
    void sigDebugString(QString text, int level);

public slots:
    // Shows one page: the number is limited to the pages there are (0 shows the first).
    void showItems(int page = 0);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int ItemsPerPage() const;

    std::unique_ptr<Ui_WidgetFlights> m_ui;
    WidgetFlightMap* mapWindow = nullptr;
    Settings* m_settings;
    UserPrompt* m_prompt = nullptr;
    int currentPage = 1;
    QVector<Flight> flights;
    QVector<Flight> pageFlights;
    // The absolute path of the folder the list was read from.
    QString m_folder;
    // Listed files that hold no flight, with the reason.
    QHash<QString, QString> m_unreadable;
};
