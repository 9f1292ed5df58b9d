#pragma once

// A program start for the window-side tests, assembled as the program's entry does it (settings,
// window, controller, then the window wired to the controller): fresh HOME, every address on
// loopback, the language folders, the tray, the desktop and the window's modal dialogs under the
// test's control.
#include <QtTest>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSettings>
#include <QSplashScreen>

#include <memory>

#include "core/controller.h"
#include "services/settings.h"
#include "settingsui/basicsettings.h"
#include "settingsui/dlgsettings.h"
#include "support/controllerrig.h"
#include "support/fakeview.h"
#include "support/localhttpserver.h"
#include "support/scriptedrunner.h"
#include "support/temporaryhome.h"
#include "ui/nimbravaview.h"

struct WindowStart
{
    WindowStart()
    {
        server.serveData(QStringLiteral("/info/"), QByteArray());
        SetIni(QStringLiteral("url/fileinfo"), server.url(QStringLiteral("/info/")));
        SetIni(QStringLiteral("url/host"), server.url(QStringLiteral("/")));
        SetIni(QStringLiteral("server/weatherurl1"), server.url(QStringLiteral("/wx1/")));
        SetIni(QStringLiteral("server/weatherurl2"), server.url(QStringLiteral("/wx2/")));
        SetIni(QStringLiteral("startup/newversion"), false);
        // The planner window checks the flight-plan database at start.
        SetIni(QStringLiteral("url/flightplandatabase"), server.url(QStringLiteral("/fpd")));
        SetIni(QStringLiteral("url/flightplandatabaseimages"), server.url(QStringLiteral("/fpdimages")));
        languages = home.workingDirectory() + QStringLiteral("/menu");
        QDir().mkpath(languages);
        qtLanguages = home.workingDirectory() + QStringLiteral("/qt");
        QDir().mkpath(qtLanguages);
    }

    ~WindowStart()
    {
        Close();
        QLocale::setDefault(QLocale::c());
    }

    void SetIni(const QString& key, const QVariant& value)
    {
        QSettings ini(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
        ini.setValue(key, value);
    }

    QString Profile(const QString& name) const { return home.workFolder() + QStringLiteral("profiles/") + name; }

    QString MainValue(const QString& key) const
    {
        return QSettings(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat)
            .value(key)
            .toString();
    }

    int UpdateTimeIn(const QString& file) const
    {
        return QSettings(file, QSettings::IniFormat).value(QStringLiteral("weather/updatetime"), -1).toInt();
    }

    NimbravaView& Open()
    {
        Close();
        NimbravaView::Environment environment;
        environment.trayAvailable = [this] { return tray; };
        environment.trayBalloon = [this](const QString& title, const QString& text) {
            balloons.append(title + QStringLiteral("|") + text);
        };
        environment.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        environment.languagesFolder = languages;
        environment.qtTranslationsFolder = qtLanguages;
        environment.runner = &runner;
        settings = testsupport::ProgramSettings();
        view = std::make_unique<NimbravaView>(settings.get(), environment);
        controller = std::make_unique<Controller>(&view->Backend(), settings.get());
        view->AttachController(controller.get());
        view->SetOptionsDialog(&DlgSettings::Run);
        view->SetBasicSettingsDialog(&BasicSettings::Create);
        controller->SetPrompt(&prompt);
        return *view;
    }

    // The controller goes first, then the window, then the settings, as at the program's end.
    void Close()
    {
        controller.reset();
        view.reset();
        settings.reset();
    }

    // The controller's start step shows the window again; a test that hides or minimises it waits
    // for that step first (it closes the splash screen).
    bool WaitForStartStep() const
    {
        return QTest::qWaitFor([this] { return !view->GetSplashScreen()->isVisible(); }, 30000);
    }

    QString LogText() const
    {
        QFile file(home.workFolder() + QStringLiteral("/nimbravav3.log"));
        if (!file.open(QIODevice::ReadOnly)) {
            return QString();
        }
        return QString::fromLocal8Bit(file.readAll());
    }

    QStringList LogLines() const { return LogText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    QAction* LanguageAction(const QString& code) const
    {
        for (QAction* action : view->findChild<QMenu*>(QStringLiteral("menuLanguage"))->actions()) {
            if (action->data().toString() == code) {
                return action;
            }
        }
        return nullptr;
    }

    QString MenuTitle(const char* name) const { return view->findChild<QMenu*>(QLatin1String(name))->title(); }

    testsupport::TemporaryHome home;
    testsupport::LocalHttpServer server;
    testsupport::FakePrompt prompt;
    testsupport::ScriptedRunner runner;
    QString languages;
    QString qtLanguages;
    bool tray = false;
    QStringList balloons;
    QList<QUrl> opened;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<NimbravaView> view;
    std::unique_ptr<Controller> controller;
};

// Closes the shown main window inside a running event loop and tells whether the application
// found its last window closed, which ends the program (it tells so only while the loop runs).
inline bool ClosingEndsProgram(QWidget& window)
{
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer::singleShot(0, &window, [&window] {
        window.close();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return lastWindowClosed.count() == 1;
}
