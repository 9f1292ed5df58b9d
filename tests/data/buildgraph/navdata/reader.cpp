#include "fsinterface/bridge.h"
#include "services/job.h"
#include "recorder/flight.h"
