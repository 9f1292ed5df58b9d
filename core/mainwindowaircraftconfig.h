#pragma once

#include <QMainWindow>
#include <QString>

class Controller;
class Settings;

// Stand-in for the aircraft editor until the aircraft subsystem exists: an empty window that tells
// when it closes (it then deletes itself). It listens to the controller's connection-job ends but
// needs none of them: not every job reports one. The editor's own window replaces this file.
class MainWindowAircraftConfig : public QMainWindow
{
    Q_OBJECT

public:
    MainWindowAircraftConfig(Settings* settings, Controller* controller, QWidget* parent);
    ~MainWindowAircraftConfig() override;

signals:
    void closed();

private slots:
    void OnJobFinished(int job, QString jobname, int error);

protected:
    void closeEvent(QCloseEvent* event) override;
};
