#pragma once

#include <QByteArray>
#include <QObject>

class UserPrompt;

// Keeps the weather-event list as the web site sent it and shows the weather-events dialog.
class ControllerEventWX : public QObject
{
    Q_OBJECT

public:
    explicit ControllerEventWX(QObject* parent);

    void SetEventData(const QByteArray& data);
    const QByteArray& GetEventData() const { return m_eventData; }

    // Who runs the dialog (not owned); null runs it as a plain modal dialog.
    void SetPrompt(UserPrompt* prompt);

    // Shows the dialog modally; returns when it is closed.
    void Run();

private:
    QByteArray m_eventData;
    UserPrompt* m_prompt = nullptr;
};
