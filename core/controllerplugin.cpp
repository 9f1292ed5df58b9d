#include "core/controllerplugin.h"

#include "core/controller.h"

ControllerPlugin::ControllerPlugin(Controller* parent) : QObject(parent), m_controller(parent)
{
}

ControllerPlugin::~ControllerPlugin() = default;
