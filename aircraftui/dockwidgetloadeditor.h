#pragma once

#include <QDockWidget>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/aircraft.h"

class QSpinBox;
class Settings;
class SliderWidgetLoad;
class UserPrompt;
struct Job;

namespace Ui {
class Form_LoadEditor;
}

// The fuel and payload editor: finds the profile of the simulator's aircraft, shows a bar per fuel
// tank and payload station, passenger counters and a weight summary, and hands the jobs that read
// and write the load to the controller. Weights are held in lbs and fuel in US gallons; kilograms
// and litres are only shown. GUI thread only.
class DockWidgetLoadeditor : public QDockWidget
{
    Q_OBJECT

public:
    // Where the warning boxes go; asked each time, so the box follows the program's current prompt.
    using PromptSource = std::function<UserPrompt*()>;

    DockWidgetLoadeditor(Settings* settings, QWidget* parent);
    ~DockWidgetLoadeditor() override;

    void SetPromptSource(PromptSource source) { m_promptSource = std::move(source); }
    // Reads the aircraft list again, so titles assigned since are found, and the shown profile
    // again when it changed (while hidden, with the next aircraft data). A list that cannot be read
    // is told in the dock and the log; the window calls this once the log is connected.
    void LoadAircraftList();

    void SetAircraftData(aviation::structs::AircraftData& data);
    void SetFuel(const aviation::structs::AircraftFuel& fuel);
    void SetPayload(const aviation::structs::AircraftPayload& payload);
    aviation::structs::AircraftFuel GetFuel() const { return m_fuel; }
    aviation::structs::AircraftPayload GetPayload() const { return m_payload; }

    // The bars and counters, for tests and the window.
    QList<SliderWidgetLoad*> GetFuelSliders() const { return m_fuelSliders; }
    QList<SliderWidgetLoad*> GetPayloadSliders() const { return m_payloadSliders; }
    QList<QSpinBox*> GetPaxCounters() const { return m_paxCounters; }
    int GetFuelTotal() const { return m_fuelTotal; }
    int GetPayloadTotal() const { return m_payloadTotal; }
    int GetCrossWeight() const { return m_crossWeight; }

signals:
    void sigDebugstring(QString text, int level);
    void sigConnectWorkerNewJob(const Job& job);

public slots:
    void OnPushButtonRefresh();
    void OnPushButtonAccept();
    void OnPushButtonAcceptandClose();
    void OnPushButtonCancel();
    void OnCheckBoxOnFuelAsWeight(bool checked);
    void OnSliderFuelChanged(int value);
    void OnSliderPayloadChanged(int value);
    void OnSpinBoxChanged(int count);

private:
    // The aircraft change: the profile assigned to the simulator title, unless it is shown already.
    void ShowProfileFor(const QString& title);
    void ClearLayouts();
    void BuildFuelSliders();
    void BuildPayloadSliders(const aviation::structs::Aircraft& profile);
    // Unit text, maximum and value of a tank's bar by the units in force.
    void ShowTank(SliderWidgetLoad* slider, const aviation::structs::AircraftFuelTank& tank) const;
    // A bar's value in lbs of fuel, by the unit it shows.
    double FuelPounds(const SliderWidgetLoad* slider) const;
    bool InKilograms() const;
    void UpdateWeights();
    // Each counter from the weight of its cabin's stations, without moving a bar; the counter that
    // is spreading its passengers over the bars keeps its count.
    void ShowPassengers(const QSpinBox* spreading);
    void RequestLoad();
    void SendLoad();

    const double m_litresPerGallon = 3.78541;
    const double m_kilogramsPerPound = 0.453592;
    QWidget* m_content = nullptr;
    std::unique_ptr<Ui::Form_LoadEditor> m_ui;
    Settings* m_settings = nullptr;
    AircraftConfigStore m_store;
    // The profile of the shown aircraft; empty when it did not load.
    aviation::structs::Aircraft m_profile;
    aviation::structs::AircraftFuel m_fuel;
    aviation::structs::AircraftPayload m_payload;
    // The profile file of the shown aircraft.
    QString m_shownProfile;
    // The simulator's aircraft title last reported.
    QString m_title;
    QList<QSpinBox*> m_paxCounters;
    QList<SliderWidgetLoad*> m_payloadSliders;
    QList<SliderWidgetLoad*> m_fuelSliders;
    int m_payloadTotal = 0;
    int m_fuelTotal = 0;
    int m_emptyWeight = 0;
    int m_crossWeight = 0;
    int m_maxTakeOffWeight = 0;
    int m_maxLandingWeight = 0;
    double m_fuelWeightPerGallon = 0.0;
    // Requests of the load sent so far.
    int m_loadRequests = 0;
    // The counter whose passengers are being spread over the bars.
    const QSpinBox* m_spreading = nullptr;
    PromptSource m_promptSource;
};
