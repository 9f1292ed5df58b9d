#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "services/userprompt.h"

namespace testsupport {

// Answers the core's message boxes: records each and gives the queued answers to questions
// (No once they run out) and to file and folder choosers (cancelled once they run out).
class FakePrompt : public UserPrompt
{
public:
    struct Shown
    {
        Icon icon;
        QString title;
        QString text;
        // Shown with ShowPlainText: never read as markup.
        bool plain = false;
    };
    enum class Chooser { OpenFile, SaveFile, Folder };
    struct Chosen
    {
        Chooser chooser;
        QString title;
        QString folder;
        // Empty for folders.
        QString filter;
    };

    void Show(Icon icon, const QString& title, const QString& text) override;
    void ShowPlainText(Icon icon, const QString& title, const QString& text) override;
    void Notify(Icon icon, const QString& title, const QString& text) override;
    bool Ask(const QString& title, const QString& text) override;
    int AskChoice(const QString& title, const QString& text, const QStringList& choices) override;
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString SaveFile(const QString& title, const QString& folder, const QString& filter) override;
    QString ChooseFolder(const QString& title, const QString& folder) override;

    QList<Shown> shown;
    // The notices that do not wait, in the order given.
    QList<Shown> notices;
    // Called with each box as it is shown, as if the user left it open meanwhile.
    std::function<void(const Shown&)> whileShown;
    QStringList questions;
    QList<bool> answers;
    // Questions with choices: each text with its choices ("text|choice|choice"), and the answers
    // (indexes; Cancel once they run out).
    QStringList choiceQuestions;
    QList<int> choiceAnswers;
    QList<Chosen> choosers;
    QStringList paths;

private:
    QString Choose(const Chosen& chooser);
};

} // namespace testsupport
