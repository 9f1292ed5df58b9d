/*
 * Watches the whole application for progress dialogs being shown and hands each one to a callback.
 * The helpers hook into that dialog's bar or press its button. The constructor installs an
 * application-wide filter and the destructor removes it, so only dialogs shown during the watch's
 * lifetime reach the callback.
 */
#include "support/progresswatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

namespace testsupport {

ProgressWatch::ProgressWatch(std::function<void(QProgressDialog&)> onShown) : m_onShown(std::move(onShown))
{
    QCoreApplication::instance()->installEventFilter(this);
}

ProgressWatch::~ProgressWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ProgressWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(watched)) {
            m_onShown(*dialog);
        }
    }
    // Returning false lets the Show event reach the dialog unchanged.
    return false;
}

void OnProgressValue(QProgressDialog& dialog, std::function<void(int)> then)
{
    QProgressBar* bar = dialog.findChild<QProgressBar*>();
    QObject::connect(bar, &QProgressBar::valueChanged, &dialog, std::move(then));
}

void PressCancel(QProgressDialog& dialog)
{
    dialog.findChild<QPushButton*>()->click();
}

} // namespace testsupport
