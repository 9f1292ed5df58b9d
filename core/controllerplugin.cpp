#include "core/controllerplugin.h"

#include "core/controller.h"

ControllerPlugin::ControllerPlugin(Controller* controller) : QObject(controller), m_controller(controller)
{
}

ControllerPlugin::~ControllerPlugin() = default;
