#pragma once

#include <QMainWindow>
#include <QString>

class Settings;

// Stand-in for the aircraft editor until the aircraft subsystem exists: an empty window that tells
// when it closes (it then deletes itself). Its owner feeds it the ends of the connection jobs; it
// needs none of them yet. The editor's own window replaces this file.
class MainWindowAircraftConfig : public QMainWindow
{
    Q_OBJECT

public:
    MainWindowAircraftConfig(Settings* settings, QWidget* parent);
    ~MainWindowAircraftConfig() override;

signals:
    void closed();

public slots:
    // The end of a connection job (id, name, result code).
    void OnJobFinished(int job, QString jobname, int error);

protected:
    void closeEvent(QCloseEvent* event) override;
};
