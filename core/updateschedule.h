#pragma once

#include <QString>

// The rules of the weather timer and the aircraft poll, apart from the controller's state, so
// that each can be checked on its own.
namespace updateschedule {

// The one-second timer's interval after an aircraft record: the fast poll below 200 ft above the
// ground and faster than 20 kt, the slow poll again above 200 ft or slower than 20 kt; in between
// (exactly 200 ft or 20 kt) the current interval stays.
int PollInterval(int currentMs, int heightAboveGroundFt, int groundSpeedKt, int fastMs, int slowMs);

// "Weather download in %1s" up to 100 s, else in whole minutes; empty when nothing remains.
QString DownloadCountdown(int remainingSeconds);

// The weather worker job an update queues for the open connection (interface type 1 FSUIPC,
// 2 SimConnect, 3 both, 4 bridge; weather/mode 1 = file mode); 0 when none fits.
int UpdateJob(int interfaceType, int simulatorId, int weatherMode);

// The visibility sent to X-Plane, in metres: the stored one widened by 2 m per foot above the
// ground from 100 ft on, at most visMax (100000 = no limit).
int XPlaneVisibility(float storedMetres, int heightAboveGroundFt, int visMax);

} // namespace updateschedule
