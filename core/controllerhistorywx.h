#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class Controller;

// Weather history and stored weather: which mode is in use and which files it reads. Until the
// history dialogs exist both modes stay off, so every download fetches current weather.
class ControllerHistoryWX : public QObject
{
    Q_OBJECT

public:
    explicit ControllerHistoryWX(Controller* controller);
    ~ControllerHistoryWX() override;

    bool IsHistoryWeather() const { return m_historical; }
    void SetHistoryWeather(bool on) { m_historical = on; }
    bool IsStoredWeather() const { return m_stored; }
    void SetStoredWeather(bool on) { m_stored = on; }
    bool IsSynopWanted() const { return m_withSynop; }

    QDateTime GetHistoryTime() const;
    bool getMetarFilename(QString& out) const;
    bool getSynopFilename(QString& out) const;
    bool getGribFilename(QString& out) const;

private:
    Controller* m_controller;
    bool m_historical = false;
    bool m_withSynop = false;
    bool m_stored = false;
};
