#include "ui/messageboxprompt.h"

#include <QMessageBox>

MessageBoxPrompt::MessageBoxPrompt(QWidget* parent) : m_parent(parent)
{
}

void MessageBoxPrompt::Show(Icon icon, const QString& title, const QString& text)
{
    switch (icon) {
    case Icon::Information:
        QMessageBox::information(m_parent, title, text, QMessageBox::Ok);
        break;
    case Icon::Warning:
        QMessageBox::warning(m_parent, title, text, QMessageBox::Ok);
        break;
    case Icon::Critical:
        QMessageBox::critical(m_parent, title, text, QMessageBox::Ok);
        break;
    }
}

bool MessageBoxPrompt::Ask(const QString& title, const QString& text)
{
    return QMessageBox::question(m_parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
