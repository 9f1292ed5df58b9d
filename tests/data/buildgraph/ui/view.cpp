#include "core/controller.h"
#include "app/main.h"
#include "settingsui/dialog.h"
#include <QDialog>
