#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <utility>
#include <vector>

#include "services/settingskey.h"

class PathsPage;
class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TypedSpinBox;
class QWidget;
class Settings;
class TypedFields;
class Ui_DialogSettings;

// The options of the settings dialog's seven tabs: the fixed lists, the couplings between
// widgets, and the copying of every option between the widgets and the settings store.
class OptionsBinding : public QObject
{
    Q_OBJECT

public:
    // A child of dialog; the form's widgets, the typed fields and the paths page live as long as
    // the dialog. settings is not owned.
    OptionsBinding(QWidget* dialog, Settings* settings, Ui_DialogSettings& ui, TypedFields& fields, PathsPage& paths);
    ~OptionsBinding() override;

    // The IPv4 addresses of this computer's running interfaces.
    static QStringList ComputerAddresses();

    // Fills the combo boxes with their fixed lists and marks what cannot be used yet.
    void FillFixedLists();
    // The widgets that follow another one, also while loading.
    void ConnectCouplings();
    // Shows every option as the settings store holds it, in the order the couplings need.
    void ShowAll();
    // Copies every option into the settings store; what was shown as loaded and left so keeps
    // its setting.
    void StoreAll();
    // Shows the account tokens, which come from the protected storage after the rest; a token
    // field the user has changed meanwhile keeps what was typed.
    void ShowTokens();

private:
    // One option: the setting, the widget that edits it, and how the value goes each way. store
    // is empty for the number boxes, which the typed fields store together.
    struct Option
    {
        SettingKey key;
        QWidget* widget;
        std::function<void()> show;
        std::function<void()> store;
    };

    // Every option of the seven tabs, in the order they are shown and stored.
    QVector<Option> Options();
    // The kinds of option.
    Option Check(SettingKey key, QAbstractButton* box, bool (Settings::*get)() const, void (Settings::*set)(bool));
    Option Check(SettingKey key, QGroupBox* group, bool (Settings::*get)() const, void (Settings::*set)(bool));
    Option Text(SettingKey key, QLineEdit* field, QString (Settings::*get)() const,
                void (Settings::*set)(const QString&));
    Option Index(SettingKey key, QComboBox* box, int (Settings::*get)() const, void (Settings::*set)(int));
    // Radio buttons, each standing for one value (a number or a weather enum).
    template <typename Value>
    Option Choice(SettingKey key, std::vector<std::pair<QAbstractButton*, Value>> buttons,
                  Value (Settings::*get)() const, void (Settings::*set)(Value));
    // Two exclusive buttons, yes standing for true.
    Option Either(SettingKey key, QAbstractButton* yes, QAbstractButton* no, bool (Settings::*get)() const,
                  void (Settings::*set)(bool));
    Option AiracSource(SettingKey key, QAbstractButton* source, bool (Settings::*get)() const,
                       void (Settings::*set)(bool));
    // An account token: stored only when its field was changed; shown is what the field showed.
    Option Token(SettingKey key, QLineEdit* field, QString (Settings::*get)() const,
                 void (Settings::*set)(const QString&), QString& shown);
    Option Number(SettingKey key, TypedSpinBox* box);
    void ShowServerType();
    void StoreServerType();

    // A weather-data server address is set in the ini.
    bool HasWeatherServer() const;
    // The server choice leads to the user's own addresses when no server is set.
    void ShowServerChoice();
    void ShowToken(QLineEdit* field, const QString& value, QString& shown, bool keepEdit);

    Settings* m_settings;
    Ui_DialogSettings& m_ui;
    TypedFields& m_fields;
    PathsPage& m_paths;
    // What the PMDG export field showed after the last loading.
    QString m_shownPmdgExport;
    // What the token fields showed last. A token is stored only when its field was changed: one the
    // storage could not give (shown empty) must not be deleted by an unrelated OK.
    QString m_shownUserhash;
    QString m_shownAuthKey;
};
