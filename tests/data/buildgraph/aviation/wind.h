#include <QString>
#include "services/settings.h"
#include <cmath>
#include "aviation/position.h"
