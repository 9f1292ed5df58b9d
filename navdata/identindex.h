#pragma once

#include <QHash>
#include <QString>
#include <QVector>

// Positions of a list's entries by trimmed identifier, so that a lookup needs no scan of an
// add-on-sized list. The positions of one identifier come in list order: the first is the entry a
// scan from the start would find. The index is rebuilt by the first lookup after the list was
// replaced or grew; a source that refills a list in place calls Invalidate.
class IdentIndex
{
public:
    // Brings the index up to the list. T has a QString `ident`.
    template <typename T>
    void Refresh(const QVector<T>& list)
    {
        if (m_valid && m_data == static_cast<const void*>(list.constData()) && m_size == list.size()) {
            return;
        }
        Clear(list.size());
        // From the back, so each identifier's chain ends up in ascending order.
        for (int i = list.size() - 1; i >= 0; --i) {
            Insert(list.at(i).ident.trimmed(), i);
        }
        m_data = list.constData();
        m_size = list.size();
        m_valid = true;
    }

    // First position of the identifier (already trimmed and upper-cased), -1 when there is none.
    int First(const QString& ident) const;
    // The next position with the same identifier, -1 after the last.
    int Next(int position) const;
    void Invalidate();

private:
    void Clear(int size);
    void Insert(const QString& ident, int position);

    QHash<QString, int> m_first;
    QVector<int> m_next;
    const void* m_data = nullptr;
    int m_size = 0;
    bool m_valid = false;
};
