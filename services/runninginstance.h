#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class UserPrompt;

// One program per settings file: the first start on a "nimbrava.ini" holds a lock beside it (not
// the ".lock" the settings store takes while it writes the file) and
// listens for later starts on the same file, which ask the user and may bring it to the front.
// Two programs on one file would each write their own values over the other's.
class RunningInstance : public QObject
{
    Q_OBJECT

public:
    // iniPath names the settings file; it is made absolute, so that two starts from one folder
    // meet whatever path they were given.
    explicit RunningInstance(const QString& iniPath, QObject* parent = nullptr);
    ~RunningInstance() override;

    // Takes the lock; true when no other program holds it, and this one then listens for later
    // starts. A lock left by a program that ended without releasing it is taken over.
    bool Claim();
    // Asks the program holding the lock to come to the front; false when it does not answer
    // within the time-out.
    bool RaiseOther(int timeoutMs = 3000);

    // The later start's question: true to bring the running program up, false to quit.
    static bool AskBringUp(UserPrompt& prompt, const QString& iniPath);
    // The local-socket name of the program running on the settings file.
    static QString ServerName(const QString& iniPath);

signals:
    // A later start asked this program to come to the front.
    void raiseRequested();

private:
    void OnNewConnection();

    QString m_iniPath;
    QLockFile m_lock;
    QLocalServer m_server;
};
