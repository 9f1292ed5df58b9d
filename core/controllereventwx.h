#pragma once

#include <QByteArray>
#include <QObject>

class DialogsView;

// Keeps the weather-event list as the web site sent it and has the window show the weather-events
// dialog.
class ControllerEventWX : public QObject
{
    Q_OBJECT

public:
    explicit ControllerEventWX(QObject* parent);

    void SetEventData(const QByteArray& data);
    const QByteArray& GetEventData() const { return m_eventData; }

    // The window that shows the dialog (not owned); without one Run shows nothing.
    void SetView(DialogsView* view);

    // Shows the dialog modally; returns when it is closed.
    void Run();

private:
    QByteArray m_eventData;
    DialogsView* m_view = nullptr;
};
