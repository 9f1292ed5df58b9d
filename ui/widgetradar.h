#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

class Controller;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;

namespace Ui {
class WidgetRadar;
}

// The weather radar: the simulator's cloud state around the aircraft as a 64 x 64 grid of
// coloured cells, turned with the aircraft's heading. While "request" is checked it asks the
// controller for a new picture every 2 seconds. GUI thread only.
class WidgetRadar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGridSize = 64;
    static constexpr int kRefreshMs = 2000;

    WidgetRadar(QWidget* parent, Controller* controller);
    ~WidgetRadar() override;

    QGraphicsView* GetView() const;
    QGraphicsRectItem* GetCell(int x, int y) const { return m_cells[y][x]; }
    const QTimer& GetRefreshTimer() const { return m_timer; }
    const std::vector<unsigned char>& GetClouds() const { return m_clouds; }
    // What the window says instead of a picture ("not connected"); empty while pictures come.
    QString GetStateText() const;
    int GetMaxValue() const { return m_maxValue; }
    // The colour of a cloud-state byte.
    static QColor CellColor(unsigned char value);

public slots:
    void OnSetTimer();
    void OnRefreshClouds();
    // A connection was made: requests paused for want of one start again.
    void OnConnected();
    // Any size is taken: the first 4096 bytes colour the cells row by row, the rest is ignored,
    // and cells that a short picture does not reach keep their colours.
    void setCloudsRGB(std::vector<unsigned char>& cloudsRGB);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The aircraft's heading in degrees for the picture being drawn (a seam for tests).
    virtual double CurrentHeading() const;

private:
    // False, with the reason shown in the window and the requests paused, when no picture can
    // come now.
    bool PicturesAvailable();

    QTimer m_timer;
    Ui::WidgetRadar* ui;
    QGraphicsScene* m_scene;
    Controller* m_controller;
    QLabel* m_stateLabel;
    std::vector<unsigned char> m_clouds;
    std::array<std::array<QGraphicsRectItem*, kGridSize>, kGridSize> m_cells{};
    // The heading turn applied with the last picture, taken back before the next one, so that
    // turns never add up.
    double m_headingTurn = 0.0;
    int m_maxValue = 0;
};
