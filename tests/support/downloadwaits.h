#pragma once

class Controller;
class UpperAirFetcher;

namespace aviation {
class Position;
}

namespace testsupport {

// The downloads end by signal; these start one and turn the event loop until it has ended.

// Upper air for the position, fetched from the GUI thread: the fetch's result (1 fetched, 0
// failed, -1 stored wind file missing), or -100 when it did not end in time.
int FetchGribNow(UpperAirFetcher& fetcher, const aviation::Position& position, bool single = false,
                 int timeoutMs = 30000);

// The global wind file for X-Plane: true once its fetch (if it started one) has ended.
bool DownloadGlobalWindNow(UpperAirFetcher& fetcher, int timeoutMs = 30000);

// A weather download under way has fetched its files (a stalled one runs out its time), and the
// workers have run out what it queued.
bool SettleDownload(Controller& controller, int timeoutMs = 30000);

} // namespace testsupport
