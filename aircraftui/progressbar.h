#pragma once

#include <QProgressBar>

class QMouseEvent;

// A horizontal level bar the user sets by clicking or dragging; the load editor uses one per
// payload station and fuel tank.
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

signals:
    // The bar's value after every press, drag step and release, changed or not.
    void sigClickedValue(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetFromMouse(int x);
};
