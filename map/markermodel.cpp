/*
 * Keeps the online map's markers as a list model whose three roles QML reads by name, plus a hash
 * from each text to the row of its first marker, so lookups skip the list. Every change sits
 * between the model's begin and end calls, and the hash follows the rows.
 */
#include "map/markermodel.h"

Marker::Marker(const QGeoCoordinate& position, const QString& text, int heading)
    : position(position), heading(heading), text(text)
{
}

MarkerModel::MarkerModel(QObject* parent) : QAbstractListModel(parent) {}

MarkerModel::~MarkerModel() = default;

int MarkerModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_markers.size();
}

QVariant MarkerModel::data(const QModelIndex& index, int role) const
{
    // A row outside the list, or any role not listed below, gives an empty value.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_markers.size()) {
        return QVariant();
    }
    const Marker& marker = m_markers.at(index.row());
    switch (role) {
    case PositionRole:
        return QVariant::fromValue(marker.position);
    case TextRole:
        return marker.text;
    case HeadingRole:
        return marker.heading;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> MarkerModel::roleNames() const
{
    return {{PositionRole, QByteArrayLiteral("position")},
            {TextRole, QByteArrayLiteral("text")},
            {HeadingRole, QByteArrayLiteral("heading")}};
}

void MarkerModel::AddMarker(const Marker& marker)
{
    const int row = m_markers.size();
    // Announced before the append, so attached views insert the row at the end.
    beginInsertRows(QModelIndex(), row, row);
    m_markers.append(marker);
    // An earlier marker of the same text stays the first.
    m_firstRow.insert(marker.text, m_firstRow.value(marker.text, row));
    endInsertRows();
}

void MarkerModel::AddMarkers(const QVector<Marker>& markers)
{
    for (const Marker& marker : markers) {
        AddMarker(marker);
    }
}

QVector<Marker>::const_iterator MarkerModel::FindMarker(const QString& text, bool& found) const
{
    const auto entry = m_firstRow.constFind(text);
    found = entry != m_firstRow.constEnd();
    // An iterator into the list; a later add or remove can invalidate it.
    return found ? m_markers.constBegin() + entry.value() : m_markers.constEnd();
}

void MarkerModel::RemoveMarker(const QString& text)
{
    const auto entry = m_firstRow.constFind(text);
    if (entry == m_firstRow.constEnd()) {
        return;
    }
    const int row = entry.value();
    beginRemoveRows(QModelIndex(), row, row);
    m_markers.remove(row);
    // The rows behind it move up and a later marker of that text may become the first.
    RebuildIndex();
    endRemoveRows();
}

void MarkerModel::Clear()
{
    // From the last row, so each removal leaves the rows before it, and their hash entries, where
    // they are.
    for (int row = m_markers.size() - 1; row >= 0; --row) {
        beginRemoveRows(QModelIndex(), row, row);
        const QString text = m_markers.at(row).text;
        m_markers.removeLast();
        // The last row is the first of its text only when it is the only one.
        if (m_firstRow.value(text, -1) == row) {
            m_firstRow.remove(text);
        }
        endRemoveRows();
    }
}

QGeoCoordinate MarkerModel::current() const
{
    return m_current;
}

void MarkerModel::RebuildIndex()
{
    m_firstRow.clear();
    for (int row = m_markers.size() - 1; row >= 0; --row) {
        // Walking backwards, a smaller row of the same text overwrites a larger, so each text ends
        // at its first row: rows 1 and 4 of one text leave 1.
        m_firstRow.insert(m_markers.at(row).text, row);
    }
}
