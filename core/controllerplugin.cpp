#include "core/controllerplugin.h"

ControllerPlugin::ControllerPlugin(QObject* parent) : QObject(parent)
{
}

ControllerPlugin::~ControllerPlugin() = default;
