// The settings dialog's two tries of settings: one connect to the simulator, and the recorder
// account checked by the web site. Neither changes a setting.
#include "settingsui/connectiontestpage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "services/downloadmanager.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/siteaccount.h"
#include "settingsui/typedfields.h"

namespace {

// The worker's own lines about its queue, which say nothing about the connection.
bool IsQueueLine(const QString& text)
{
    return text.startsWith(QLatin1String("(ConnectWorker) - Next Job ID:")) ||
           text.startsWith(QLatin1String("(ConnectWorker) - Job finished ID:"));
}

// What the dialog shows of the interface: it is tested as typed. A bridge address or port that
// is no value of its field gives the reason in problem instead.
struct TypedInterface
{
    ConnectWorker::Target target;
    QString problem;
};

TypedInterface ReadTyped(const ConnectionTestPage::Widgets& widgets)
{
    TypedInterface typed;
    typed.target.type = InterfaceTypeFromInt(widgets.interfaces->currentIndex());
    typed.target.host = widgets.address->text().trimmed();
    if (typed.target.type != InterfaceType::Bridge)
        return typed;
    if (!TypedFields::IsServerAddress(typed.target.host)) {
        typed.problem =
            QCoreApplication::translate("DlgSettings", "The Server IP typed, \"%1\", is no address: "
                                                       "enter four numbers from 0 to 255 separated by dots.")
                .arg(widgets.address->text());
    } else if (const std::optional<int> port = TypedFields::PortOf(widgets.port->text())) {
        typed.target.port = static_cast<std::uint16_t>(*port);
    } else {
        const SettingKeyInfo& info = SettingInfo(SettingKey::InterfacePort);
        typed.problem = QCoreApplication::translate("DlgSettings", "The TCP-Port typed, \"%1\", is no port: enter "
                                                                   "a whole number from %2 to %3.")
                            .arg(widgets.port->text())
                            .arg(info.minimum)
                            .arg(info.maximum);
    }
    return typed;
}

// The first lines of the result: what is tested, and whether it is what is saved.
QStringList TestedLines(const Settings& settings, const ConnectWorker::Target& target,
                        const QStringList& interfaceNames)
{
    const int type = ToInt(target.type);
    const QString name = type >= 0 && type < interfaceNames.size() ? interfaceNames.at(type)
                                                                  : QStringLiteral("none (%1)").arg(type);
    QString line = QStringLiteral("Test of the interface as typed: ") + name;
    bool saved = target.type == settings.getInterfaceType();
    if (target.type == InterfaceType::Bridge) {
        line += QStringLiteral(", server %1:%2").arg(target.host).arg(target.port);
        saved =
            saved && target.host == settings.getInterfaceIp().trimmed() && target.port == settings.getInterfacePort();
    }
    QStringList lines{line};
    if (!saved)
        lines << QStringLiteral("These values are not saved yet: OK saves them.");
    return lines;
}

// The result box opens large enough for its lines (within the screen), at its first line, which
// says what was tested.
void FitToLines(QDialog& box, QPlainTextEdit& view)
{
    const QFontMetrics metrics(view.font());
    const QStringList lines = view.toPlainText().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // Frame, document margins, a scroll bar, the layout's margins and the window frame's.
    const int extra = 2 * view.frameWidth() + 2 * int(view.document()->documentMargin()) +
                      view.verticalScrollBar()->sizeHint().width() +
                      2 * box.style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 24;
    const QRect screen = box.screen() ? box.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = qBound(400, widest + extra, screen.width() - 40);
    const int height = qBound(200, int(lines.size() + 1) * metrics.lineSpacing() + extra, screen.height() * 8 / 10);
    box.resize(width, height);
    view.moveCursor(QTextCursor::Start);
    view.ensureCursorVisible();
}

} // namespace

int ConnectionTestPage::s_connectionTests = 0;
QList<QPointer<QThread>> ConnectionTestPage::s_workers;

ConnectionTestPage::ConnectionTestPage(QWidget* dialog, Settings* settings, const Widgets& widgets, RunModal runModal)
    : QObject(dialog), m_dialog(dialog), m_settings(settings), m_widgets(widgets), m_runModal(std::move(runModal))
{
}

void ConnectionTestPage::TestConnection()
{
    if (m_connectionTest)
        return;
    QStringList interfaceNames;
    for (int i = 0; i < m_widgets.interfaces->count(); ++i)
        interfaceNames << m_widgets.interfaces->itemText(i);

    // The connect blocks for as long as the interface's own time-outs allow: it runs on a worker
    // of its own, which closes the connection again and then goes. Without a parent, so a closed
    // dialog does not cut it short; the page's slots are dropped with the dialog.
    const TypedInterface typed = ReadTyped(m_widgets);
    auto test = std::make_shared<ConnectionTest>();
    if (!typed.problem.isEmpty()) {
        // Nothing is tried with a value the connection could not use.
        test->lines << typed.problem;
        ShowConnectionResult(*test);
        return;
    }
    test->lines << TestedLines(*m_settings, typed.target, interfaceNames);
    auto* worker = new ConnectWorker(nullptr, m_settings);
    worker->SetTarget(typed.target);
    m_connectionTest = worker;
    ++s_connectionTests;
    s_workers.append(worker);
    connect(worker, &QObject::destroyed, [] { --s_connectionTests; });
    connect(worker, &ConnectWorker::sigOutputDebugString, this, [test](QString text, int) {
        // The box shows the connect's own lines, not the queue's around them nor the disconnect's.
        if (!test->connectEnded && !IsQueueLine(text))
            test->lines << text;
    });
    connect(worker, &ConnectWorker::sigJobFinish, this, [test](int jobId, QString, int code) {
        if (jobId != JobConnect)
            return;
        test->connectEnded = true;
        // The automatic choice answers "already connected" for the interface it connected itself.
        test->connected = code == FsInterfaceBase::NoError || code == FsInterfaceBase::AlreadyConnected;
    });
    // Every job's end has been delivered before the thread's end is.
    connect(worker, &QThread::finished, this, [this, test] { ShowConnectionResult(*test); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);

    m_widgets.testConnection->setEnabled(false);
    m_dialog->setCursor(Qt::BusyCursor);
    worker->AddJob(Job(JobConnect, QStringLiteral("Test Connection")));
    worker->AddJob(Job(JobDisconnect, QStringLiteral("Test Connection")));
    worker->start();
}

void ConnectionTestPage::ShowConnectionResult(const ConnectionTest& test)
{
    // The worker has ended; it goes by itself.
    m_connectionTest = nullptr;
    m_dialog->unsetCursor();
    QDialog result(m_dialog);
    result.setObjectName(QStringLiteral("dialog_testConnection"));
    auto* layout = new QVBoxLayout(&result);
    auto* view = new QPlainTextEdit(&result);
    view->setReadOnly(true);
    layout->addWidget(view);
    view->setPlainText(test.lines.join(QLatin1Char('\n')));
    view->appendPlainText(test.connected ? QStringLiteral("Connected. ") : QStringLiteral("Failed. Not Connected. "));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &result);
    connect(buttons, &QDialogButtonBox::accepted, &result, &QDialog::accept);
    layout->addWidget(buttons);
    FitToLines(result, *view);
    result.resize(result.width(), result.height() + buttons->sizeHint().height() + layout->spacing());
    const QPointer<ConnectionTestPage> self(this);
    if (m_runModal)
        m_runModal(result);
    else
        result.exec();
    if (!self)
        return;
    m_widgets.testConnection->setEnabled(true);
}

int ConnectionTestPage::Running()
{
    return s_connectionTests;
}

void ConnectionTestPage::FinishRunning()
{
    const QList<QPointer<QThread>> workers = s_workers;
    s_workers.clear();
    for (const QPointer<QThread>& worker : workers) {
        if (!worker)
            continue;
        // Its connect gives up within the interface's own time-outs; nothing of it is shown now.
        worker->wait();
        delete worker;
    }
}

void ConnectionTestPage::CheckAccount()
{
    if (m_accountCheck)
        return;
    QLabel* label = m_widgets.accountResult;
    // The text keeps the dialog's translation.
    label->setText(QCoreApplication::translate("DlgSettings", "Please wait...."));

    const QUrl url(siteaccount::AccountCheckAddress(m_settings->getUrlHost()));
    // A child of the page: closing the dialog drops a running check without its answer.
    auto* request = new SiteRequest(this);
    if (!request->Post(url, siteaccount::AccountCheckBody(m_widgets.userId->text(), m_widgets.userHash->text()),
                       m_accountCheckTimeoutMs, true)) {
        label->setText(request->ErrorText());
        delete request;
        return;
    }
    m_accountCheck = request;
    m_widgets.checkAccount->setEnabled(false);
    connect(request, &SiteRequest::finished, this, [this, request, label, url] {
        m_accountCheck = nullptr;
        request->deleteLater();
        m_widgets.checkAccount->setEnabled(true);
        if (request->Error() != 0) {
            qDebug().noquote()
                << QStringLiteral("request of %1 failed: %2\n").arg(DownloadManager::LogAddress(url), request->ErrorText());
            label->setText(request->ErrorText());
            return;
        }
        label->setText(siteaccount::ReadAccountReply(request->Body()).Text());
    });
}
