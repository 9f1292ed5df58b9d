#pragma once

#include <QMap>

#include <memory>

#include "core/backendbase.h"

class DockWidgetData;
class DockWidgetDebug;
class DockWidgetLoadeditor;
class LanguageMenu;
class LogFile;
class MainToolbar;
class MainWidgetFlightplanner;
class MainWidgetWeather;
class MainWindowDialogs;
class MainWindowTray;
class MyStatusBar;
class ProfileSwitch;
class QAction;
class QMainWindow;
class QSplashScreen;
class Settings;

// What the main window is made of: its panels and docks, which the window's widgets own, and the
// helpers by concern, which this holds. The window builds it; its backend reaches everything
// through it.
struct MainWindowParts
{
    MainWindowParts();
    ~MainWindowParts();
    MainWindowParts(const MainWindowParts&) = delete;
    MainWindowParts& operator=(const MainWindowParts&) = delete;

    QMainWindow* window = nullptr;
    Settings* settings = nullptr;
    LogFile* logFile = nullptr;
    // Set once the window is built: progress reported earlier is dropped.
    bool ready = false;

    QAction* connectAction = nullptr;
    QMap<BackendBase::FormAction, QAction*> formActions;
    MyStatusBar* statusBar = nullptr;
    QSplashScreen* splash = nullptr;
    MainWidgetWeather* weatherPanel = nullptr;
    DockWidgetDebug* dockDebug = nullptr;
    DockWidgetData* dockData = nullptr;
    DockWidgetLoadeditor* loadEditor = nullptr;
    // A window of its own without parent; the main window deletes it.
    MainWidgetFlightplanner* planner = nullptr;

    std::unique_ptr<ProfileSwitch> profiles;
    std::unique_ptr<LanguageMenu> languages;
    std::unique_ptr<MainToolbar> toolbar;
    std::unique_ptr<MainWindowTray> tray;
    std::unique_ptr<MainWindowDialogs> dialogs;
};
