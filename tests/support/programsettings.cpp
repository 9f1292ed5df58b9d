/*
 * Builds the program's Settings with test-controlled collaborators, and reads a settings file back
 * as plain text for comparison.
 */
#include "support/programsettings.h"

#include "services/inifile.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"

namespace testsupport {

std::unique_ptr<Settings> ProgramSettings()
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    // Every draw returns zero, so any value derived from it repeats from run to run.
    environment.random = [] { return 0u; };
    return std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), environment);
}

QMap<QString, QString> IniTextValues(const QString& path)
{
    QMap<QString, QString> values;
    const IniContents contents = ReadIniFile(path);
    // Keys keep the reader's own naming, and each value is turned into text with toString.
    for (auto it = contents.values.constBegin(); it != contents.values.constEnd(); ++it)
        values.insert(it.key(), it.value().toString());
    return values;
}

} // namespace testsupport
