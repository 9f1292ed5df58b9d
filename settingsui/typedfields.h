#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QSpinBox;
class TypedSpinBox;
class QWidget;
class Settings;
class Ui_DialogSettings;
class UserPrompt;

// The typed fields of the settings dialog: the number boxes bound to their settings with the
// ranges of the settings table, what the address and port fields take, and the check before
// anything is saved.
class TypedFields : public QObject
{
    Q_OBJECT

public:
    // A child of dialog; the form's widgets live as long as the dialog. prompt shows the box
    // that names the fields which cannot be saved. settings is not owned.
    TypedFields(QWidget* dialog, Settings* settings, const Ui_DialogSettings& ui, std::function<UserPrompt&()> prompt);
    ~TypedFields() override;

    // Four decimal numbers of 0 to 255 separated by dots, nothing else: the bridge connects to
    // this text as it stands.
    static bool IsServerAddress(const QString& text);
    // The port a text names; none when it is no whole number the setting takes.
    static std::optional<int> PortOf(const QString& text);

    // The boxes' ranges from the settings table.
    void SetUp();
    // Shows the setting a number box edits, scaled to the box's unit.
    void ShowField(TypedSpinBox* box);
    // What the boxes showed after loading; a box left so keeps its setting as it is.
    void RememberShown();
    // Stores every number box the user changed.
    void StoreChanged();
    // Tells the user which fields cannot be saved and why and shows the first; false then.
    bool Acceptable();

signals:
    void sigDebugString(QString text, int level);

private:
    struct SpinField;
    // The number boxes with the settings they edit, in the order the dialog loads them.
    QVector<SpinField> SpinFields() const;
    // One line per typed field whose text its setting does not take: tab, field, text, why.
    // first receives the first such field.
    QStringList Check(QWidget** first) const;
    QString TabOf(const QWidget* widget) const;

    Settings* m_settings;
    const Ui_DialogSettings& m_ui;
    std::function<UserPrompt&()> m_prompt;
    // What the number boxes showed after the last loading.
    QHash<const QSpinBox*, int> m_shownSpins;
};
