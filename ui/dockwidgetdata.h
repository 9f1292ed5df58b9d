#pragma once

#include <QDockWidget>

#include <memory>
#include <optional>

#include <QString>

class QEvent;

class QColor;
class QTime;
class QToolButton;
class Settings;

namespace aviation::structs {
struct AircraftData;
}
namespace aviation::weather {
class Wind;
}

namespace Ui {
class Form_data;
}

// The "Data" dock: live aircraft values as the simulator reports them, the recorder's status and
// time, the direct-wind target and the core's status lines. Formatting only.
class DockWidgetData : public QDockWidget
{
    Q_OBJECT

public:
    explicit DockWidgetData(QWidget* mainWindow);
    ~DockWidgetData() override;

    // The weight shows in the unit units/weight chooses (not owned; none: pounds).
    void SetSettings(const Settings* settings) { m_settings = settings; }
    void SetAircraftData(aviation::structs::AircraftData& data);
    // hold true keeps computed target winds out of the field until the next release.
    void SetDirectWindControl(const QString& text, bool hold);
    void SetTargetWind(const QString& text);
    void SetTargetWind(const aviation::weather::Wind& wind);
    void SetTargetWindTooltip(const QString& text);
    void SetSimInterfaceInfo(const QString& text);
    void SetInfo(const QString& text);
    void SetWeatherUpdateInfo(const QString& text);
    // The upper air in use: its time and source, or that there is none.
    void SetUpperAirInfo(const QString& text);
    // Leaves the simulator's date and time of the last record shown.
    void ClearData();
    void SetFlightStatus(const QString& status, const QColor& background, const QColor& foreground);
    void SetFlightTime(const QTime& time);
    void SetJobCount(int count);

    // The recorder restart button, for the core to connect.
    QToolButton* GetRecorderRestartButton() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_inner;
    const Settings* m_settings = nullptr;
    bool m_showTargetWind = false;
    // The core's status lines as last set (none: the form's text stands), put back after the
    // form is translated again, so a new language does not bring back a stale text.
    std::optional<QString> m_simInterfaceInfo;
    std::optional<QString> m_info;
    std::optional<QString> m_weatherUpdateInfo;
    std::optional<QString> m_upperAirInfo;
    std::optional<int> m_jobCount;
    std::unique_ptr<Ui::Form_data> m_ui;
};
