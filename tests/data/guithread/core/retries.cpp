// On a timer retry, warns the user twice, then saves the store through a modal dialog.
void Retries::OnTimerRetry()
{
    TellFailure();
    m_store->Save();
}

void Retries::TellFailure()
{
    m_prompt->Notify(UserPrompt::Icon::Warning, title, text);
    m_prompt->Show(UserPrompt::Icon::Warning, title, text);
}

void Store::Save()
{
    dialog.exec();
}

void Retries::OnClicked()
{
    m_prompt->Ask(title, text);
}
