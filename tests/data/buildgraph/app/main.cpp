#include "ui/view.h"
#include "core/controller.h"
