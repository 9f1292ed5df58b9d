#include "ui/messageboxprompt.h"

#include <QFileDialog>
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

void MessageBoxPrompt::ShowPlainText(Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(m_parent);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool MessageBoxPrompt::Ask(const QString& title, const QString& text)
{
    return QMessageBox::question(m_parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString MessageBoxPrompt::OpenFile(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(m_parent, title, folder, filter);
}

QString MessageBoxPrompt::SaveFile(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(m_parent, title, folder, filter);
}

QString MessageBoxPrompt::ChooseFolder(const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(m_parent, title, folder, QFileDialog::ShowDirsOnly);
}
