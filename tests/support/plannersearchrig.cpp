/*
 * Rewrites the settings file from the fake database's lines before making the settings anew from
 * it, then builds the provider over those settings.
 */
#include "support/plannersearchrig.h"

#include "services/settings.h"
#include "support/fpdrequests.h"
#include "support/programsettings.h"

namespace testsupport {

PlannerSearchRig::PlannerSearchRig()
{
    // The settings read their addresses from the file they were made on.
    services.settings.reset();
    services.home.writeFile(QStringLiteral("nimbrava.ini"), fpd.IniLines());
    services.settings = ProgramSettings();
    services.settings->setFlightplanDatabaseAuthKey(QStringLiteral("fpd-test-key"));
    provider = std::make_unique<RouteFPD>(services.settings.get());
}

bool PlannerSearchRig::FindSamplePlans(bool knowUser)
{
    plans.clear();
    // The user is fetched only when knowUser; any step failing, or a search bringing other than
    // exactly three plans, gives false.
    return (!knowUser || FetchUser(*provider) == 0) &&
           SearchPlans(*provider, QStringLiteral("EDDF"), QStringLiteral("EDDM"), plans, 10) == 0 &&
           plans.size() == 3;
}

} // namespace testsupport
