#pragma once

#include <QObject>

#include <functional>

class QProgressDialog;

namespace testsupport {

// Hands every progress window shown while it lives to onShown, so that a test acts in it as a user
// would (Cancel at a given point of the work) without timers.
class ProgressWatch : public QObject
{
public:
    explicit ProgressWatch(std::function<void(QProgressDialog&)> onShown);
    ~ProgressWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QProgressDialog&)> m_onShown;
};

// Calls then(value) each time the window's bar moves to a new value.
void OnProgressValue(QProgressDialog& dialog, std::function<void(int)> then);
// Clicks the window's Cancel button.
void PressCancel(QProgressDialog& dialog);

} // namespace testsupport
