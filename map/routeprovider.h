#pragma once

#include <QObject>
#include <QVariantList>

class QuickWidgetMap;

// The route of the online map as a list of coordinates for the QML route line. Only the map view
// fills it, then announces the change.
class RouteProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList path READ path NOTIFY pathUpdated)

public:
    RouteProvider();
    ~RouteProvider() override;

    // Each element holds a QGeoCoordinate, in route order.
    QVariantList path() const;

signals:
    void pathUpdated();

private:
    friend class QuickWidgetMap;
    QVariantList m_path;
};
