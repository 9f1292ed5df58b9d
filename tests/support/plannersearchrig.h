#pragma once

#include <QList>

#include <memory>

#include "flightplanner/flightplanworker.h"
#include "flightplanner/routefpd.h"
#include "navdata/qflightplan.h"
#include "support/fakeflightplandatabase.h"
#include "support/fakeplannerservices.h"

namespace testsupport {

// The planner engine and the flight-plan database's provider over the fake service, in the
// services' temporary home, whose settings point at the fake and carry an API key.
struct PlannerSearchRig
{
    PlannerSearchRig();

    // Asks "/me" first when knowUser, then searches EDDF to EDDM into plans: the three plans of
    // plans.json the provider accepts, 1001 by "testpilot" (the user of "/me"), 1003 without a
    // user and 1004 by "someoneelse". True when all of that came.
    bool FindSamplePlans(bool knowUser);

    FakeFlightPlanDatabase fpd;
    FakePlannerServices services;
    std::unique_ptr<RouteFPD> provider;
    FlightplanWorker worker{&services, nullptr};
    CalculatedPlans calculatedPlans{worker};
    QList<QFlightplan> plans;
};

} // namespace testsupport
