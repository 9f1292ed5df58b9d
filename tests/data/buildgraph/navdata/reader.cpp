#include "fsinterface/bridge.h"
#include "services/job.h"
