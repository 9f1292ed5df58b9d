#pragma once

namespace aviation {
class Position;
}

// Where the weather worker gets upper-air data for a place its stores do not cover. Called on the
// worker thread with no lock held: an implementation hands what it fetched to the stores, which
// take their own lock only to take the data.
class GribDownloader
{
public:
    virtual ~GribDownloader() = default;

    // Waits on the calling worker thread for the fetch's end: 1 when the data was fetched and
    // handed to the stores, 0 when it failed, -1 when a stored wind file cannot be opened. single
    // selects the one-point request (callers pass false).
    virtual int DownloadGrib(const aviation::Position& position, bool single) = 0;
};
