// A settings profile as a user may have edited it, loaded into the program's settings, saved by
// the user and loaded again: a file the program wrote itself reads without a warning.
#include <cstdlib>
#include <memory>

#include "fuzz/support/fuzzsupport.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"

namespace {

Settings* TheSettings()
{
    static std::unique_ptr<Settings> settings = [] {
        // Every file the settings touch lies in the process's own folder.
        const QString folder = fuzzsupport::Folder() + QStringLiteral("/settingsprofile");
        qputenv("HOME", folder.toUtf8());
        qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
        fuzzsupport::WriteFile(QStringLiteral("settingsprofile/nimbrava.ini"),
                               "[paths]\nworkfolder=" + folder.toUtf8() + "/work/\n");
        Settings::Environment environment;
        environment.credentials = std::make_shared<MemoryCredentialStore>();
        environment.random = [] { return 0u; };
        return std::make_unique<Settings>(folder + QStringLiteral("/nimbrava.ini"), environment);
    }();
    return settings.get();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Settings* settings = TheSettings();
    const QString path = settings->getProfilesFolder() + QStringLiteral("fuzz.ini");
    fuzzsupport::WriteFile(QStringLiteral("settingsprofile/work/profiles/fuzz.ini"), fuzzsupport::Bytes(data, size));
    settings->load(path);
    settings->takeLoadReport();
    if (!settings->save(path))
        std::abort();
    settings->load(path);
    if (!settings->takeLoadReport().warnings.isEmpty())
        std::abort();
    return 0;
}
