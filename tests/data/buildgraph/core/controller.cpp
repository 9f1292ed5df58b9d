#include "ui/nimbravaview.h"
#include <QDialog>
#include <QtWidgets/QMenu>
#include "ui_form.h"
#include <QTimer>
#include "weather/worker.h"
#include "flightplanner/engine.h"
