#pragma once

#include <QObject>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QThread;
class QWidget;
class Settings;
class SiteRequest;

// The settings dialog's two tries of settings: Test Connection, one connect to the simulator with
// the interface, address and port as typed in the dialog, saved or not, on a connection worker of
// its own, its log shown in a box; and Test user data, the recorder account's id and hash as typed,
// checked by the web site beside the dialog. Neither changes a setting.
class ConnectionTestPage : public QObject
{
    Q_OBJECT

public:
    // The dialog's widgets the two tries use; they live as long as the dialog.
    struct Widgets
    {
        QAbstractButton* testConnection = nullptr;
        // The interface tested; its entries name the interfaces in the result's first line.
        QComboBox* interfaces = nullptr;
        // The bridge's address and port tested.
        QLineEdit* address = nullptr;
        QLineEdit* port = nullptr;
        QAbstractButton* checkAccount = nullptr;
        QLineEdit* userId = nullptr;
        QLineEdit* userHash = nullptr;
        QLabel* accountResult = nullptr;
    };
    // Runs the result box modally, as the dialog runs its own windows.
    using RunModal = std::function<int(QDialog&)>;

    // A child of dialog, which parents the result box; settings is not owned.
    ConnectionTestPage(QWidget* dialog, Settings* settings, const Widgets& widgets, RunModal runModal);

    // "Test Connection": nothing while one runs.
    void TestConnection();
    // "Test user data": nothing while one runs.
    void CheckAccount();

    // How long the account check waits for the web site (15 s).
    void SetAccountCheckTimeout(int milliseconds) { m_accountCheckTimeoutMs = milliseconds; }
    // Connection tests whose worker still lives: one may outlast the dialog that started it.
    static int Running();
    // At the program's end, while the settings still stand: waits for every connection test's
    // connect and disconnect to end and deletes its worker.
    static void FinishRunning();

private:
    // What a connection test's worker told, gathered until the test ends.
    struct ConnectionTest
    {
        QStringList lines;
        bool connectEnded = false;
        bool connected = false;
    };
    // The result box of an ended connection test; the button is offered again after it.
    void ShowConnectionResult(const ConnectionTest& test);

    QWidget* m_dialog;
    Settings* m_settings;
    Widgets m_widgets;
    RunModal m_runModal;
    int m_accountCheckTimeoutMs = 15000;
    // The running connection test's worker until its end; it deletes itself then.
    QPointer<QThread> m_connectionTest;
    static int s_connectionTests;
    // Every connection test's worker while it lives; they have no parent.
    static QList<QPointer<QThread>> s_workers;
    // The running account check; a child of this page.
    QPointer<SiteRequest> m_accountCheck;
};
