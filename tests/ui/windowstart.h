#pragma once

// A main window for the window-side tests: fresh HOME, every address on loopback, the language
// folders and the window's modal dialogs under the test's control.
#include <QtTest>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSettings>

#include <functional>
#include <memory>

#include "core/controller.h"
#include "services/memorycredentialstore.h"
#include "support/fakeview.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"
#include "ui/nimbravaview.h"

struct WindowStart
{
    WindowStart()
    {
        server.serveData(QStringLiteral("/info/"), QByteArray());
        QSettings ini(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("url/fileinfo"), server.url(QStringLiteral("/info/")));
        ini.setValue(QStringLiteral("url/host"), server.url(QStringLiteral("/")));
        ini.setValue(QStringLiteral("server/weatherurl1"), server.url(QStringLiteral("/wx1/")));
        ini.setValue(QStringLiteral("server/weatherurl2"), server.url(QStringLiteral("/wx2/")));
        ini.setValue(QStringLiteral("startup/newversion"), false);
        languages = home.workingDirectory() + QStringLiteral("/menu");
        QDir().mkpath(languages);
        qtLanguages = home.workingDirectory() + QStringLiteral("/qt");
        QDir().mkpath(qtLanguages);
    }

    ~WindowStart() { QLocale::setDefault(QLocale::c()); }

    void SetIni(const QString& key, const QVariant& value)
    {
        QSettings ini(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
        ini.setValue(key, value);
    }

    QString Profile(const QString& name) const { return home.workFolder() + QStringLiteral("profiles/") + name; }

    int UpdateTimeIn(const QString& file) const
    {
        return QSettings(file, QSettings::IniFormat).value(QStringLiteral("weather/updatetime"), -1).toInt();
    }

    NimbravaView& Open()
    {
        NimbravaView::Environment environment;
        environment.settings.credentials = std::make_shared<MemoryCredentialStore>();
        environment.settings.random = [] { return 0U; };
        environment.trayAvailable = [] { return false; };
        environment.openUrl = [](const QUrl&) { return true; };
        environment.languagesFolder = languages;
        environment.qtTranslationsFolder = qtLanguages;
        environment.runDialog = [this](QDialog& dialog) {
            ++dialogs;
            dialog.show();
            return onDialog ? onDialog(dialog) : dialog.result();
        };
        view = std::make_unique<NimbravaView>(environment);
        view->GetController()->SetPrompt(&prompt);
        return *view;
    }

    QStringList LogLines() const
    {
        QFile file(home.workFolder() + QStringLiteral("/nimbravav3.log"));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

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
    QString languages;
    QString qtLanguages;
    int dialogs = 0;
    // Answers each dialog the window runs; it is shown (not modal) when this is called.
    std::function<int(QDialog&)> onDialog;
    std::unique_ptr<NimbravaView> view;
};
