/*
 * A window that deletes itself on close and emits closed() first.
 */
#include "aircraft/mainwindowaircraftconfig.h"

#include <QCloseEvent>

MainWindowAircraftConfig::MainWindowAircraftConfig(Settings*, QWidget* parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Aircraft Editor"));
}

MainWindowAircraftConfig::~MainWindowAircraftConfig() = default;

void MainWindowAircraftConfig::OnJobFinished(int, QString, int)
{
}

void MainWindowAircraftConfig::closeEvent(QCloseEvent* event)
{
    // Emitted before the base handler runs, so receivers still see a live window when they react.
    emit closed();
    QMainWindow::closeEvent(event);
}
