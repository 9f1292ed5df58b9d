/*
 * Starts a fetch or download and turns the event loop with QTest::qWaitFor until its end shows: a
 * callback's value, a running flag gone false, or the controller's download ended with both
 * workers settled.
 */
#include "support/downloadwaits.h"

#include <QtTest>

#include "aviation/position.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "core/upperairfetcher.h"
#include "core/weatherdownloads.h"
#include "support/controllerrig.h"

namespace testsupport {

int FetchGribNow(UpperAirFetcher& fetcher, const aviation::Position& position, bool single, int timeoutMs)
{
    constexpr int kNotEnded = -100;
    // The callback holds the shared_ptr by value, so a late callback still writes to live memory;
    // -100 stays when no end came in time.
    auto result = std::make_shared<int>(kNotEnded);
    fetcher.FetchGrib(position, single, [result](int ended) { *result = ended; });
    QTest::qWaitFor([&result] { return *result != kNotEnded; }, timeoutMs);
    return *result;
}

bool DownloadGlobalWindNow(UpperAirFetcher& fetcher, int timeoutMs)
{
    fetcher.DownloadXPlaneGribFiles();
    return QTest::qWaitFor([&fetcher] { return !fetcher.GlobalWindRunning(); }, timeoutMs);
}

bool SettleDownload(Controller& controller, int timeoutMs)
{
    // When the download does not end in time, && stops there and the workers are not waited for.
    WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(&controller);
    return QTest::qWaitFor([downloads] { return !downloads->DownloadRunning(); }, timeoutMs) &&
           SettleWorkers(controller);
}

} // namespace testsupport
