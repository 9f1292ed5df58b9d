#include "services/settings.h"
#include "core/controller.h"
#include "aviation/wind.h"
