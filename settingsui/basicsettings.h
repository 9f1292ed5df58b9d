#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Settings;
class Ui_DialogBasicSettings;
class UserPrompt;

// The first-run wizard: simulator, its folder, the interface and the weather source and mode,
// one page each. OK, offered on the last page, stores the answers and writes "nimbrava.ini" and
// the chosen profile's file; Cancel writes nothing.
class BasicSettings : public QDialog
{
    Q_OBJECT

public:
    // The settings are not owned and outlive the dialog.
    BasicSettings(Settings* settings, QWidget* parent = nullptr);
    ~BasicSettings() override;

    // A wizard for the main window to run: the chooser on the prompt, the window as parent.
    static QDialog* Create(Settings* settings, UserPrompt* prompt, QWidget* parent);

    // Shows the folder chooser of page 1 (not owned); without one the chooser does nothing.
    void SetPrompt(UserPrompt* prompt);

    void accept() override;

public slots:
    void onPushButtonNext();
    void onPushButtonPrevious();
    void setPageContent(int page);

private:
    void OnChoiceChanged(int index);
    // FS2004 and FSUIPC write the weather directly only.
    void ApplyWeatherModeRule();
    void ChooseSimulatorFolder();
    void Store();

    std::unique_ptr<Ui_DialogBasicSettings> m_ui;
    Settings* m_settings;
    UserPrompt* m_prompt = nullptr;
    int m_simulatorIndex = 0;
    QString m_simulatorPath;
    int m_interfaceIndex = 0;
};
