#pragma once

#include <QDialog>
#include <QString>

class Controller;
class QComboBox;
class Settings;

// Stand-in for the options dialog until the settings dialogs exist: it offers only the profile
// choice. Accepted, it makes the shown profile the chosen one and saves "nimbrava.ini" and that
// profile's file, as the full dialog will. The settings dialogs replace this file.
class DlgSettings : public QDialog
{
    Q_OBJECT

public:
    DlgSettings(Settings* settings, Controller* controller, QWidget* parent = nullptr);
    ~DlgSettings() override;

    // The profile file name shown in the profile choice; empty when there are no profiles.
    QString GetProfile() const;

    void accept() override;

signals:
    void sigDebugString(QString text, int level);
    void sigProgressBar(qint64 value, qint64 total, QString text);

private:
    Settings* m_settings;
    Controller* m_controller;
    QComboBox* m_profiles = nullptr;
};
