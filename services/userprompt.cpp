#include "services/userprompt.h"

UserPrompt::~UserPrompt() = default;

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
