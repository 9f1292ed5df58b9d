/*
 * Holds the downloaded weather-event bytes and, on Run, hands them to the dialogs view to show, if
 * one is set.
 */
#include "core/controllereventwx.h"

#include "core/windowviews.h"

ControllerEventWX::ControllerEventWX(QObject* parent) : QObject(parent)
{
}

void ControllerEventWX::SetEventData(const QByteArray& data)
{
    m_eventData = data;
}

void ControllerEventWX::SetView(DialogsView* view)
{
    m_view = view;
}

void ControllerEventWX::Run()
{
    if (m_view)
        m_view->ShowWeatherEvents(m_eventData);
}
