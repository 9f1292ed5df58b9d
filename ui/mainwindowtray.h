#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QSystemTrayIcon;
class Settings;

// The main window's tray icon: its menu, the balloons, and the window's minimising into the tray
// and coming back from it. The icon shows only while the window is in the tray.
class MainWindowTray : public QObject
{
    Q_OBJECT

public:
    // What tests replace; an empty member takes the desktop's own behaviour.
    struct Environment
    {
        // Whether a system tray exists.
        std::function<bool()> available;
        // A tray balloon (title, text).
        std::function<void(const QString&, const QString&)> balloon;
    };
    // The actions of the tray's menu, the window's own.
    struct MenuActions
    {
        QAction* connect = nullptr;
        QAction* settings = nullptr;
        QAction* downloadWeather = nullptr;
        QAction* exit = nullptr;
    };

    // The window and the settings are not owned and outlive the tray.
    MainWindowTray(QMainWindow* window, Settings* settings, const MenuActions& actions, Environment environment);

    QSystemTrayIcon* Icon() const { return m_icon; }

    // A balloon with the text, when it differs from the last one shown, the window is in the tray
    // and the settings allow it; only a shown text is remembered.
    void ShowMessage(const QString& text);
    // The window comes back from the tray.
    void ShowWindow();
    // The minimised window goes into the tray when the settings ask for it and a tray exists
    // (otherwise a hidden window could not be brought back); false when it stays.
    bool TakeMinimisedWindow();

private:
    void ShowBalloon(const QString& title, const QString& text);
    bool Available() const;

    QMainWindow* m_window;
    Settings* m_settings;
    Environment m_environment;
    QSystemTrayIcon* m_icon;
    QString m_lastMessage;
};
