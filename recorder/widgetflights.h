#pragma once

#include <QWidget>

// Stand-in for the recorded-flights window until the recorder's windows exist: an empty window
// that tells when it closes. The recorder's own WidgetFlights replaces this file.
class WidgetFlights : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetFlights(QWidget* parent = nullptr);
    ~WidgetFlights() override;

signals:
    void sigClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
};
