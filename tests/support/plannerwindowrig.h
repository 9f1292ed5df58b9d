#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "plannerui/mainwidgetflightplanner.h"
#include "support/fakeflightplandatabase.h"
#include "support/fakeplannerservices.h"
#include "support/fakeprompt.h"
#include "support/scriptedrunner.h"

namespace testsupport {

// The planner window over the sample engine: the flight-plan database on this computer, the
// aircraft profiles of tests/data/aircraft/profiles, the EDDF procedures of the window's fixture,
// prompts and menus answered by the test; the window shows every plan the engine calculates. The map
// follows map/type, made by the factory when one is given.
struct PlannerWindowRig : PlannerSampleRig
{
    // Without attach the window waits for Attach, so that the database can be set up first.
    explicit PlannerWindowRig(bool attach = true, MainWidgetFlightplanner::MapFactory mapFactory = {}, int mapType = 0);

    // Attaches the engine and waits for the window's check of the flight-plan database.
    void Attach();

    template <typename T> T* Child(const char* name) const
    {
        T* child = window->findChild<T*>(QLatin1String(name));
        if (!child) {
            qFatal("no widget %s", name);
        }
        return child;
    }
    QLineEdit* Edit(const char* name) const { return Child<QLineEdit>(name); }
    QComboBox* Combo(const char* name) const { return Child<QComboBox>(name); }
    QAbstractButton* Button(const char* name) const { return Child<QAbstractButton>(name); }

    // Waits until the engine's running job (a calculation, a wind grid) has ended and the plan it
    // brought is in the window's table and log; true at once without one, false when it does not end.
    bool WaitForJob() const;
    // Typed as the user types, one key at a time.
    void Type(const char* field, const QString& text) const;
    void EnterAirports(const QString& departure, const QString& destination) const;
    QString Log() const { return window->getFilghtlog(); }
    // The points the waypoint table lists; its last row holds the totals.
    int TablePoints() const;
    QString WeatherTab() const { return Child<QPlainTextEdit>("plainTextEdit_weather")->toPlainText(); }
    QString RouteText() const { return Child<QPlainTextEdit>("plainTextEdit_route")->toPlainText(); }
    QStringList Items(const char* combo) const;
    QStringList SidLegs() const;

    QTemporaryDir navFolder;
    FakeFlightPlanDatabase fpd;
    FakePrompt prompt;
    ScriptedRunner runner;
    QList<QUrl> opened;
    std::unique_ptr<MainWidgetFlightplanner> window;
    bool ready = false;
};

} // namespace testsupport
