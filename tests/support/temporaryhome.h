#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh, empty HOME (with its Documents folder), temporary folder (TMPDIR) and working directory
// for one test, so that "nimbrava.ini", the work folder, the temp folder and what the program
// leaves in the system's temporary folder never touch the real user's files. Restores HOME,
// XDG_CONFIG_HOME, TMPDIR and the working directory when it goes out of scope.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    bool isValid() const;
    QString home() const;
    // What the program sees as the system's temporary folder (no trailing slash).
    QString temp() const;
    // What the program sees as the user's Documents folder (no trailing slash).
    QString documents() const;
    // The default work folder, ending with "/".
    QString workFolder() const;
    // The working directory while this object lives; "nimbrava.ini" lies here.
    QString workingDirectory() const;

    // Writes a file below the working directory (or at an absolute path), creating its folders.
    bool writeFile(const QString& path, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfigHome;
    bool m_hadConfigHome = false;
    QByteArray m_oldTemp;
    bool m_hadTemp = false;
    QString m_oldWorkingDirectory;
};

} // namespace testsupport
