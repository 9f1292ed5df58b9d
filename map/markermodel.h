#pragma once

#include <QAbstractListModel>
#include <QGeoCoordinate>
#include <QHash>
#include <QString>
#include <QVector>

// One symbol on the online map: where it stands, how it is turned and what it says.
struct Marker
{
    Marker() = default;
    Marker(const QGeoCoordinate& position, const QString& text, int heading);

    QGeoCoordinate position;
    // Degrees; 0 where no heading is known.
    int heading = 0;
    // The label, and the key of every lookup.
    QString text;
};

// The markers one item view of the online map shows, one row each in the order they came in.
// Every change is announced row by row, so the QML views follow without rebuilding.
class MarkerModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QGeoCoordinate current READ current NOTIFY currentChanged)

public:
    // The numbers the QML views are bound to.
    enum Role {
        PositionRole = 1256,
        TextRole = 1257,
        HeadingRole = 1258,
    };

    explicit MarkerModel(QObject* parent = nullptr);
    ~MarkerModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void AddMarker(const Marker& marker);
    void AddMarkers(const QVector<Marker>& markers);
    // The first marker of that text (case-sensitive); the end of the list when there is none.
    QVector<Marker>::const_iterator FindMarker(const QString& text, bool& found) const;
    // Removes the first marker of that text, if any.
    void RemoveMarker(const QString& text);
    // Removes the rows one by one from the last.
    void Clear();

    QGeoCoordinate current() const;

signals:
    void currentChanged();

private:
    void RebuildIndex();

    QVector<Marker> m_markers;
    // Text -> row of its first marker. The nearby airports are looked up on every reported centre.
    QHash<QString, int> m_firstRow;
    QGeoCoordinate m_current;
};
