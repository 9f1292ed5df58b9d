/*
 * Builds the tray icon's menu and moves the main window between the screen and the tray.
 * TakeMinimisedWindow hides a minimised window and shows the icon, and ShowWindow does the
 * reverse, so the icon is visible only while the window is hidden. Balloons go through
 * ShowBalloon, which uses the environment's hook when one is set and the icon's own message
 * otherwise. Available picks the tray test the same way.
 */
#include "ui/mainwindowtray.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>

#include "services/settings.h"

MainWindowTray::MainWindowTray(QMainWindow* window, Settings* settings, const MenuActions& actions,
                               Environment environment)
    : m_window(window), m_settings(settings), m_environment(std::move(environment)),
      m_icon(new QSystemTrayIcon(QIcon(QStringLiteral(":/images/icon")), window))
{
    auto* menu = new QMenu(window);
    QAction* show = menu->addAction(QCoreApplication::translate("NimbravaView", "Show Nimbrava"));
    show->setObjectName(QStringLiteral("actionShowNimbrava"));
    connect(show, &QAction::triggered, this, &MainWindowTray::ShowWindow);
    menu->addSeparator();
    menu->addAction(actions.connect);
    menu->addAction(actions.settings);
    menu->addAction(actions.downloadWeather);
    menu->addSeparator();
    menu->addAction(actions.exit);
    m_icon->setContextMenu(menu);
    // A double click brings the window back; every other activation reason is ignored here.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            ShowWindow();
        }
    });
}

void MainWindowTray::ShowMessage(const QString& text)
{
    // A repeat of the last text is dropped, so two equal reports in a row give one balloon. The
    // icon's visibility stands for the window being in the tray, so a window on screen gets no
    // balloon.
    if (text == m_lastMessage || !m_icon->isVisible() || !m_settings->getShowSystemTrayMessage()) {
        return;
    }
    ShowBalloon(QStringLiteral("Nimbrava"), text);
    m_lastMessage = text;
}

void MainWindowTray::ShowWindow()
{
    m_window->showNormal();
    m_icon->hide();
}

bool MainWindowTray::TakeMinimisedWindow()
{
    if (!m_window->isMinimized() || !m_settings->getMinimizeToTray() || !Available()) {
        return false;
    }
    m_window->hide();
    m_icon->show();
    ShowBalloon(QStringLiteral("Nimbrava"),
                QCoreApplication::translate(
                    "NimbravaView", "The program will keep running in the system tray.\nClick icon to show Nimbrava"));
    return true;
}

void MainWindowTray::ShowBalloon(const QString& title, const QString& text)
{
    if (m_environment.balloon) {
        m_environment.balloon(title, text);
        return;
    }
    m_icon->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

bool MainWindowTray::Available() const
{
    return m_environment.available ? m_environment.available() : QSystemTrayIcon::isSystemTrayAvailable();
}
