/*
 * Implements the prompt interface with Qt message boxes and file dialogs over m_parent. That is a
 * guarded pointer, so once the parent is deleted, later boxes open without a parent instead of
 * using a dangling one. Every method except Notify blocks in the dialog's own event loop until it
 * is answered. Notify keeps one non-modal box per title and refills it while it stays open. Over
 * hands out prompts that are owned by a window.
 */
#include "ui/messageboxprompt.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

MessageBoxPrompt::MessageBoxPrompt(QWidget* parent) : m_parent(parent)
{
}

namespace {

// A prompt of boxes that lives as long as the window it stands over.
class WindowPrompt : public QObject
{
public:
    // QObject(window) makes the window the owner, so Qt deletes this object, and the prompt in it,
    // together with the window.
    explicit WindowPrompt(QWidget* window) : QObject(window), prompt(window) {}

    MessageBoxPrompt prompt;
};

} // namespace

UserPrompt* MessageBoxPrompt::Over(UserPrompt* program, QWidget* window)
{
    // Each call that passes this test allocates a new WindowPrompt, so two calls for one window
    // give two prompts, both freed with the window.
    if (!window || !dynamic_cast<MessageBoxPrompt*>(program))
        return program;
    return &(new WindowPrompt(window))->prompt;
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

namespace {

QMessageBox::Icon BoxIcon(UserPrompt::Icon icon)
{
    switch (icon) {
    case UserPrompt::Icon::Information:
        return QMessageBox::Information;
    case UserPrompt::Icon::Warning:
        return QMessageBox::Warning;
    case UserPrompt::Icon::Critical:
        break;
    }
    return QMessageBox::Critical;
}

void FillPlain(QMessageBox& box, UserPrompt::Icon icon, const QString& title, const QString& text)
{
    box.setIcon(BoxIcon(icon));
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
}

} // namespace

void MessageBoxPrompt::ShowPlainText(Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(m_parent);
    FillPlain(box, icon, title, text);
    box.exec();
}

void MessageBoxPrompt::Notify(Icon icon, const QString& title, const QString& text)
{
    // operator[] inserts a null pointer for a new title. A box the user closes is deleted through
    // WA_DeleteOnClose, which nulls the QPointer, so the next notice with that title builds a
    // fresh box.
    QPointer<QMessageBox>& box = m_notices[title];
    if (!box) {
        box = new QMessageBox(m_parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->setModal(false);
    }
    FillPlain(*box, icon, title, text);
    box->show();
}

bool MessageBoxPrompt::Ask(const QString& title, const QString& text)
{
    return QMessageBox::question(m_parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int MessageBoxPrompt::AskChoice(const QString& title, const QString& text, const QStringList& choices)
{
    QMessageBox box(m_parent);
    FillPlain(box, Icon::Warning, title, text);
    box.setStandardButtons(QMessageBox::Cancel);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.first()));
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Cancel and Escape click a button that is not in the list, so indexOf gives -1. A choice
    // gives its index, e.g. the second of three returns 1.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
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
