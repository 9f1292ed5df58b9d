/*
 * An empty main window that deletes itself once closed, emits closed() as it closes, and receives
 * the controller's aircraft-editor job ends without acting on them.
 */
#include "core/mainwindowaircraftconfig.h"

#include <QCloseEvent>

#include "core/controller.h"

MainWindowAircraftConfig::MainWindowAircraftConfig(Settings*, Controller* controller, QWidget* parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Aircraft Editor"));
    if (controller)
        connect(controller, &Controller::sigFinishJobForAircraftEditor, this, &MainWindowAircraftConfig::OnJobFinished);
}

MainWindowAircraftConfig::~MainWindowAircraftConfig() = default;

void MainWindowAircraftConfig::OnJobFinished(int, QString, int)
{
}

void MainWindowAircraftConfig::closeEvent(QCloseEvent* event)
{
    // Emitted before the base class handles the close, so listeners hear it while the window still
    // exists.
    emit closed();
    QMainWindow::closeEvent(event);
}
