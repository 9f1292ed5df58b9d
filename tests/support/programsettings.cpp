#include "support/programsettings.h"

#include "services/memorycredentialstore.h"
#include "services/settings.h"

namespace testsupport {

std::unique_ptr<Settings> ProgramSettings()
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    environment.random = [] { return 0u; };
    return std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), environment);
}

} // namespace testsupport
