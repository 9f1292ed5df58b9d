#include "support/heldpause.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

namespace testsupport {

HeldPause::Function HeldPause::AsFunction()
{
    return [this](int milliseconds, std::function<void()> then) {
        m_requested.append(milliseconds);
        m_held.push_back(std::move(then));
    };
}

bool HeldPause::ReleaseOne()
{
    if (m_held.empty()) {
        return false;
    }
    const std::function<void()> then = std::move(m_held.front());
    m_held.pop_front();
    then();
    return true;
}

bool ServesEventsWhile(QObject* context, const std::function<bool()>& condition)
{
    // Shared: a call left undelivered must not write to this frame later.
    auto served = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        context, [served, condition] { *served = condition(); }, Qt::QueuedConnection);
    // One pass delivers every event posted before it, the call above included.
    QCoreApplication::processEvents();
    return *served;
}

} // namespace testsupport
