#include "core/controllerhistorywx.h"

#include "core/controller.h"

ControllerHistoryWX::ControllerHistoryWX(Controller* controller) : QObject(controller), m_controller(controller)
{
}

ControllerHistoryWX::~ControllerHistoryWX() = default;

QDateTime ControllerHistoryWX::GetHistoryTime() const
{
    return QDateTime();
}

bool ControllerHistoryWX::getMetarFilename(QString&) const
{
    return false;
}

bool ControllerHistoryWX::getSynopFilename(QString&) const
{
    return false;
}

bool ControllerHistoryWX::getGribFilename(QString&) const
{
    return false;
}
