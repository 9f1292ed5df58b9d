/*
 * An empty window titled Flights that emits sigClosed whenever it closes, then closes as usual.
 */
#include "recorder/widgetflights.h"

#include <QCloseEvent>

WidgetFlights::WidgetFlights(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Flights"));
}

WidgetFlights::~WidgetFlights() = default;

void WidgetFlights::closeEvent(QCloseEvent* event)
{
    emit sigClosed();
    QWidget::closeEvent(event);
}
