#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>

class QEvent;

class MainWidgetWeather;
class QMouseEvent;

namespace Ui {
class WidgetMetarUndock;
}

// A small frameless window on top of everything that shows the newest METAR, so that it can be
// read inside the simulator; dragged with the left mouse button, closed from its context menu.
class WidgetMetarUndock : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMetarUndock(MainWidgetWeather* parent);
    ~WidgetMetarUndock() override;

    void SetText(const QString& text);

public slots:
    void OnContextMenu(QPoint pos);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::WidgetMetarUndock> m_ui;
    QPoint m_pressPosition;
};
