#include "recorder/flight.h"
#include "recorder/recorderworker.h"
#include "navdata/qairport.h"
