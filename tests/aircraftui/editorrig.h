#pragma once

// The aircraft editor for the tests: offscreen, answering its choosers and boxes from the fake
// prompt and its dialogs through the scripted runner, with a full profile to show.
#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

#include <memory>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/mainwindowaircraftconfig.h"
#include "fsinterface/connectworker.h"
#include "services/settings.h"
#include "support/aircraftfields.h"
#include "support/fakeprompt.h"
#include "support/programsettings.h"
#include "support/scriptedrunner.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"

using aviation::structs::Aircraft;
using aviation::structs::AircraftPayloadStation;
using testsupport::AircraftField;
using testsupport::FakePrompt;

inline const QString kBaseTitle = QStringLiteral("AircraftConfig Editor");

inline const QStringList kAllFields{"title",        "titles", "type",    "code",      "manufacturer", "airline",
                                    "registration", "author", "version", "checklist", "paxAsWeight",  "paxWeight",
                                    "weights",      "fuel",   "speeds",  "climb",     "descent",      "payload"};

// An editor answering its choosers and boxes from the fake prompt and its dialogs through the
// scripted runner; it goes with the test unless it deleted itself on closing.
struct Editor
{
    explicit Editor(Settings* settings, ConnectWorker* worker = nullptr)
        : window(new MainWindowAircraftConfig(settings, nullptr)),
          log(window.data(), &MainWindowAircraftConfig::sigDebugString)
    {
        window->SetPrompt(&prompt);
        window->SetModalRunner(&runner);
        if (worker) {
            QObject::connect(window.data(), &MainWindowAircraftConfig::sigConnectWorkerNewJob, worker,
                             [worker](const Job& job) { worker->AddJob(job); });
            QObject::connect(worker, &ConnectWorker::sigJobResult, window.data(),
                             &MainWindowAircraftConfig::JobFinished);
        }
    }
    ~Editor() { delete window.data(); }

    QLineEdit* Edit(const QString& name) const { return window->findChild<QLineEdit*>(name); }
    QString Text(const QString& name) const { return Edit(name)->text(); }
    QTableWidget* Table(const QString& name) const { return window->findChild<QTableWidget*>(name); }
    void Trigger(const QString& action) const { window->findChild<QAction*>(action)->trigger(); }

    // The cells of one column of a rate table, top down.
    QStringList Column(const QString& table, int column) const
    {
        QStringList texts;
        const QTableWidget* widget = Table(table);
        for (int row = 0; row < widget->rowCount(); ++row)
            texts << (widget->item(row, column) ? widget->item(row, column)->text() : QString());
        return texts;
    }

    // The payload table's rows as "name|weight|max|type".
    QStringList Payload() const
    {
        QStringList rows;
        const QTableWidget* table = Table(QStringLiteral("tableWidget_payload"));
        for (int row = 0; row < table->rowCount(); ++row) {
            rows << QStringList{qobject_cast<QLabel*>(table->cellWidget(row, 0))->text(),
                                qobject_cast<QLabel*>(table->cellWidget(row, 1))->text(),
                                qobject_cast<QLineEdit*>(table->cellWidget(row, 2))->text(),
                                qobject_cast<QComboBox*>(table->cellWidget(row, 3))->currentText()}
                        .join(QLatin1Char('|'));
        }
        return rows;
    }

    QStringList LogTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& line : log)
            texts << line.at(0).toString();
        return texts;
    }

    FakePrompt prompt;
    testsupport::ScriptedRunner runner;
    QPointer<MainWindowAircraftConfig> window;
    QSignalSpy log;
};

// The program's settings in a temporary home, with an empty aircraft files folder.
struct FileRig
{
    FileRig() : settings(testsupport::ProgramSettings()), editor(settings.get())
    {
        profiles = settings->getAircraftFilesFolder();
        QDir().mkpath(profiles);
    }

    // A copy of the fixture profile in the aircraft files folder.
    QString CopyProfile(const QString& name = QStringLiteral("C172.cfg")) const
    {
        const QString path = profiles + name;
        QFile::copy(testsupport::DataPath(QStringLiteral("aircraft/profiles/C172.cfg")), path);
        return path;
    }

    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    QString profiles;
    Editor editor;
};

// A profile with every field set: decimals and a million pounds among its weights, its climbs out
// of order, passengers counted by passenger.
inline Aircraft FullProfile()
{
    Aircraft record = AircraftConfigStore::NewProfileRecord();
    record.title = L"Boeing 737-800";
    record.texts = {L"Boeing 737-800", L"Boeing 737-800 Winglets"};
    record.atcId = L"D-ABCD";
    record.atcType = L"737-800";
    record.atcModel = L"B738";
    record.manufacturer = L"Boeing";
    record.atcAirline = L"Nimbrava Air";
    record.checklistPath = L"/home/pilot/checklists/b738 (v2).pdf";
    record.author = L"pilot1";
    record.version = L"2.1";
    record.paxAsWeight = 0;
    record.paxWeight = 185;
    record.emptyWeight = 91300.5f;
    record.maxTakeOffWeight = 1000000.0f;
    record.maxLandingWeight = 146300.25f;
    record.maxRampWeight = 174200.9f;
    record.fuelFlow = 5300.75f;
    record.extraFuel = 1500.0f;
    record.taxiFuel = 200.5f;
    record.holdingFuel = 2600.0f;
    record.cruiseAltitude = 35000;
    record.cruiseSpeed = 450;
    record.maxAltitude = 41000;
    record.climbTable = {{20000, 290, 1800, 6100.5f}, {5000, 250, 2500, 7200.0f}, {10000, 280, 2200, 6800.25f}};
    record.descentTable = {{10000, 250, 1500, 1200.5f}, {3000, 180, 800, 900.0f}};
    record.payload.AddStation(AircraftPayloadStation(L"Pilot", 170.0f, 250.5f, 1));
    record.payload.AddStation(AircraftPayloadStation(L"Forward Cargo", 1200.0f, 6000.0f, 5));
    return record;
}

// The payload table as FullProfile shows it.
inline const QStringList kFullProfilePayload{QStringLiteral("Pilot|170|250.5|Pilot"),
                                             QStringLiteral("Forward Cargo|1200|6000|Cargo")};

// The C172 profile open in a shown editor, its cruise speed of 122 typed over (130 unless given)
// as the user does it.
inline void TypeCruiseSpeed(Editor& editor, const QString& path, const QString& speed = QStringLiteral("130"))
{
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionLoad"));
    editor.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window));
    QLineEdit* edit = editor.Edit(QStringLiteral("lineEdit_CruiseSpeed"));
    QCOMPARE(edit->text(), QStringLiteral("122"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, speed);
    QCOMPARE(edit->text(), speed);
}

// The cruise speed of the profile (or recovery copy) at the path; -1 when it cannot be read.
inline int CruiseSpeedIn(const QString& path)
{
    AircraftConfigStore store;
    return store.LoadAircraftConfig(path) ? store.GetAircraft().cruiseSpeed : -1;
}
