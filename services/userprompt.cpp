/*
 * Default behaviour of UserPrompt: plain text goes through Show, Notify does nothing, and the
 * file, folder and choice requests ask no one and answer an empty string or -1.
 */
#include "services/userprompt.h"

UserPrompt::~UserPrompt() = default;

void UserPrompt::ShowPlainText(Icon icon, const QString& title, const QString& text)
{
    Show(icon, title, text);
}

void UserPrompt::Notify(Icon, const QString&, const QString&)
{
}

QString UserPrompt::OpenFile(const QString&, const QString&, const QString&)
{
    return QString();
}

QString UserPrompt::SaveFile(const QString&, const QString&, const QString&)
{
    return QString();
}

QString UserPrompt::ChooseFolder(const QString&, const QString&)
{
    return QString();
}

int UserPrompt::AskChoice(const QString&, const QString&, const QStringList&)
{
    return -1;
}
