#pragma once

#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>

// What the end of each kind of job means, one handler per kind, filled once when the program's
// parts are wired. A kind without a handler has no handling of its own.
template <typename Result, typename Outcome> class JobHandlers
{
public:
    using Handler = std::function<Outcome(const Result&)>;

    // The same handler for several kinds (the job ids).
    void Add(std::initializer_list<int> kinds, const Handler& handler)
    {
        for (const int kind : kinds)
            m_handlers[kind] = handler;
    }

    // Null when the kind has no handler.
    const Handler* Find(int kind) const
    {
        const auto found = m_handlers.find(kind);
        return found == m_handlers.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<int, Handler> m_handlers;
};
