#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT, SIGHUP and SIGQUIT into a normal close of the program on the GUI thread,
// so that a session logout, a kill from the shell or a closed terminal still saves the flight and
// the settings; SIGPIPE is ignored. The handler only writes a byte to a socket pair; everything else
// happens in the event loop.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void terminationRequested();

private:
    void OnSignalByte();

    QSocketNotifier* m_notifier = nullptr;
};
