#include "core/controllereventwx.h"

#include <QDialog>

#include "core/userprompt.h"
#include "ui_controllereventwx.h"

ControllerEventWX::ControllerEventWX(QObject* parent) : QObject(parent)
{
}

void ControllerEventWX::SetEventData(const QByteArray& data)
{
    m_eventData = data;
}

void ControllerEventWX::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
}

void ControllerEventWX::Run()
{
    QDialog dialog;
    Ui::Dialog_EventWX form;
    form.setupUi(&dialog);
    if (m_prompt)
        m_prompt->Exec(dialog);
    else
        dialog.exec();
}
