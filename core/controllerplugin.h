#pragma once

#include <QObject>

#include <vector>

class Controller;

// The core's place for plug-ins: the controller creates it at start-up and nothing fills it yet.
class ControllerPlugin : public QObject
{
    Q_OBJECT

public:
    // The controller passes itself; it is also the parent.
    explicit ControllerPlugin(Controller* parent);
    ~ControllerPlugin() override;

private:
    Controller* m_controller;
    std::vector<QObject*> m_plugins;
};
