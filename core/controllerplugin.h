#pragma once

#include <QObject>

#include <vector>

class Controller;

// Room for plug-ins of the core; it holds none yet.
class ControllerPlugin : public QObject
{
    Q_OBJECT

public:
    explicit ControllerPlugin(Controller* controller);
    ~ControllerPlugin() override;

private:
    Controller* m_controller;
    std::vector<QObject*> m_plugins;
};
