#pragma once

#include <QObject>

#include <vector>

// The core's place for plug-ins: the controller creates it at start-up and nothing fills it yet.
// It needs nothing of the program so far; a plug-in that does gets a host of what it needs.
class ControllerPlugin : public QObject
{
    Q_OBJECT

public:
    // The parent is the controller, which creates it.
    explicit ControllerPlugin(QObject* parent);
    ~ControllerPlugin() override;

private:
    std::vector<QObject*> m_plugins;
};
