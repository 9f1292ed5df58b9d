/*
 * Redirects HOME, TMPDIR, XDG_CONFIG_HOME and the working directory into one QTemporaryDir while a
 * TemporaryHome lives, and restores them in the destructor; the directory itself is removed only
 * after the destructor body, once the working directory has left it.
 */
#include "support/temporaryhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace testsupport {

// Old values are saved before the body changes them; the flags tell an empty variable from one
// that was not set.
TemporaryHome::TemporaryHome()
    : m_oldHome(qgetenv("HOME")), m_oldConfigHome(qgetenv("XDG_CONFIG_HOME")),
      m_hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), m_oldTemp(qgetenv("TMPDIR")),
      m_hadTemp(qEnvironmentVariableIsSet("TMPDIR")), m_oldWorkingDirectory(QDir::currentPath())
{
    // Without a temporary directory nothing is redirected and isValid reports false.
    if (!m_dir.isValid()) {
        return;
    }
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("home/Documents"));
    root.mkpath(QStringLiteral("home/.config"));
    root.mkpath(QStringLiteral("work"));
    root.mkpath(QStringLiteral("tmp"));
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("TMPDIR", QFile::encodeName(temp()));
    // No user-dirs file there: Qt falls back to $HOME/Documents.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + QStringLiteral("/.config")));
    QDir::setCurrent(workingDirectory());
}

TemporaryHome::~TemporaryHome()
{
    QDir::setCurrent(m_oldWorkingDirectory);
    qputenv("HOME", m_oldHome);
    // A variable that did not exist before is removed again rather than left set to empty.
    if (m_hadTemp) {
        qputenv("TMPDIR", m_oldTemp);
    } else {
        qunsetenv("TMPDIR");
    }
    if (m_hadConfigHome) {
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

bool TemporaryHome::isValid() const
{
    // Valid only if Qt resolves Documents to home()/Documents under the redirected variables.
    return m_dir.isValid() && documents() == home() + QStringLiteral("/Documents");
}

QString TemporaryHome::home() const
{
    return m_dir.path() + QStringLiteral("/home");
}

QString TemporaryHome::temp() const
{
    return m_dir.path() + QStringLiteral("/tmp");
}

QString TemporaryHome::documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString TemporaryHome::workFolder() const
{
    return documents() + QStringLiteral("/NimbravaV3/");
}

QString TemporaryHome::workingDirectory() const
{
    return m_dir.path() + QStringLiteral("/work");
}

bool TemporaryHome::writeFile(const QString& path, const QByteArray& content) const
{
    // Relative paths are taken against workingDirectory(); e.g. "sub/a.txt" becomes <temporary
    // dir>/work/sub/a.txt.
    const QString target = QDir::isAbsolutePath(path) ? path : workingDirectory() + QLatin1Char('/') + path;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        return false;
    }
    QFile file(target);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace testsupport
