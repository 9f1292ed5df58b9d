/*
 * Keeps chains of list positions per identifier: m_first holds each identifier's head and m_next
 * links a position to the next one with that identifier, -1 ending the chain.
 */
#include "navdata/identindex.h"

int IdentIndex::First(const QString& ident) const
{
    return m_first.value(ident, -1);
}

int IdentIndex::Next(int position) const
{
    return position >= 0 && position < m_next.size() ? m_next.at(position) : -1;
}

void IdentIndex::Invalidate()
{
    m_valid = false;
}

void IdentIndex::Clear(int size)
{
    m_first.clear();
    m_first.reserve(size);
    m_next.fill(-1, size);
}

void IdentIndex::Insert(const QString& ident, int position)
{
    auto found = m_first.find(ident);
    if (found == m_first.end()) {
        m_first.insert(ident, position);
        return;
    }
    // A repeated identifier becomes the new head and links to the old one: inserting 7 then 2
    // gives First 2 and Next(2) 7. Clear must have sized m_next first.
    m_next[position] = found.value();
    found.value() = position;
}
