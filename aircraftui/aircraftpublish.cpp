// Publishing the open profile on the program's web site: the account's login check, then the
// upload of the saved file. One run at a time; closing the editor drops a run in flight.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "aircraftui/mainwindowaircraftconfig.h"
#include "aircraftui/promptfallback.h"
#include "services/settings.h"
#include "services/siteaccount.h"
#include "services/stringhelpers.h"
#include "ui_mainwindowaircraftconfig.h"

namespace {

const QString kPublishTitle = QStringLiteral("Nimbrava - Aircraft Editor");
const QString kLoginFailed = QStringLiteral("Failed to get user data from the server.\n\n");

} // namespace

void MainWindowAircraftConfig::OnPublishAircraftCfg()
{
    // m_publishing holds the request in flight, either the login check or the upload, so a second
    // trigger while one runs does nothing.
    if (m_publishing)
        return;
    if (m_file.isEmpty()) {
        promptfallback::ShowInformation(m_prompt, this, kPublishTitle, tr("No file open for publication."));
        return;
    }
    // What is sent is saved first: a field that cannot be is named before anything is asked.
    if (!FormSavable())
        return;
    if (!promptfallback::Ask(m_prompt, this, kPublishTitle,
                             tr("Are you sure you want to publish the file?\n\nThe file is sent to the server and "
                                "checked by the admin.")))
        return;
    // Credentials are asked for only when either stored value is empty; cancelling that dialog
    // ends the run before any request is made.
    if ((m_settings->getRecUsername().isEmpty() || m_settings->getRecUserhash().isEmpty()) && !AskCredentials())
        return;

    auto* request = new SiteRequest(this);
    connect(request, &SiteRequest::finished, this, [this, request] { OnCheckLoginFinished(request); });
    // A Post that fails at once leaves nothing in flight: the request is deleted here,
    // m_publishing stays unset and the action stays enabled.
    if (!request->Post(QUrl(m_settings->getUrlCheckLogin()),
                       siteaccount::LoginCheckBody(m_settings->getRecUsername(), m_settings->getRecUserhash()),
                       m_publishTimeoutMs, true)) {
        Log(request->ErrorText(), 2);
        promptfallback::ShowCritical(m_prompt, this, kPublishTitle, kLoginFailed + request->ErrorText());
        delete request;
        return;
    }
    // From here until EndPublishing the action is disabled; each finished handler either starts
    // the next request or ends the run.
    m_publishing = request;
    m_ui->actionPublish_AircraftConfig->setEnabled(false);
}

bool MainWindowAircraftConfig::AskCredentials()
{
    QDialog dialog(this);
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel(tr("enter your Nimbrava user data.\nYou will find the data in your Nimbrava user profile."),
                            &dialog));
    auto* userId = new QLineEdit(&dialog);
    userId->setObjectName(QStringLiteral("lineEdit_publishUserId"));
    auto* hash = new QLineEdit(&dialog);
    hash->setObjectName(QStringLiteral("lineEdit_publishUserHash"));
    hash->setEchoMode(QLineEdit::Password);
    form->addRow(tr("User-ID:"), userId);
    form->addRow(tr("User-Hash:"), hash);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Nothing is stored on cancel; on OK both fields are stored as typed, and the caller then
    // posts with them.
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    // The hash goes to the settings only, which keep it in the protected store.
    m_settings->setRecUsername(userId->text());
    m_settings->setRecUserhash(hash->text());
    return true;
}

void MainWindowAircraftConfig::OnCheckLoginFinished(SiteRequest* request)
{
    // m_publishing is cleared before anything else, so EndPublishing does not delete this request;
    // deleteLater keeps it alive for the reads below until control returns to the event loop.
    m_publishing = nullptr;
    request->deleteLater();
    if (request->Error() != 0) {
        Log(request->ErrorText(), 2);
        promptfallback::ShowCritical(m_prompt, this, kPublishTitle, kLoginFailed + request->ErrorText());
        EndPublishing();
        return;
    }
    QString reply = QString::fromUtf8(request->Body());
    const QString hash = m_settings->getRecUserhash();
    // The logged reply has the stored hash masked in case the server echoes it; an empty hash is
    // skipped because an empty search text would match at every position.
    if (!hash.isEmpty())
        reply.replace(hash, QStringLiteral("<hidden>"));
    Log(reply, 0);
    const siteaccount::LoginReply login = siteaccount::ReadLoginReply(request->Body());
    if (!login.IsLogin()) {
        Log(login.problem, 2);
        promptfallback::ShowCritical(m_prompt, this, kPublishTitle, kLoginFailed + login.problem);
        EndPublishing();
        return;
    }
    // A profile made new while the check ran has no file to publish.
    if (m_file.isEmpty()) {
        promptfallback::ShowInformation(m_prompt, this, kPublishTitle, tr("No file open for publication."));
        EndPublishing();
        return;
    }

    // An empty author is filled from the account name, in both the form field and the record, so
    // the save below writes it.
    if (m_aircraft.author.empty()) {
        m_ui->lineEdit_author->setText(login.userName);
        m_aircraft.author = QStringToWString(login.userName);
    }
    // Typed while the check ran: still refused in words, never sent cut to its digits.
    if (!FormSavable()) {
        EndPublishing();
        return;
    }
    // ReadForm and WriteProfile run before the file is read, because the file on disk is what gets
    // sent and it must hold the form's current values.
    ReadForm();
    // What failed to save is not what the form shows: nothing is sent.
    if (!WriteProfile(m_file)) {
        EndPublishing();
        return;
    }
    // The saved file is read back as text and decoded as UTF-8 for the upload body.
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        promptfallback::ShowCritical(m_prompt, this, kPublishTitle,
                                     tr("Can not open AircraftConfig file.\nError: ") + file.errorString());
        EndPublishing();
        return;
    }
    const QString content = QString::fromUtf8(file.readAll());
    // For example, user pilot and the file /x/a320.cfg give pilot_acconfig_a320.cfg.
    const QString name = login.userName + QStringLiteral("_acconfig_") + QFileInfo(m_file).fileName();

    auto* upload = new SiteRequest(this);
    connect(upload, &SiteRequest::finished, this, [this, upload] { OnUploadFinished(upload); });
    upload->Post(QUrl(siteaccount::UploadAddress(m_settings->getUrlHost())), siteaccount::UploadBody(name, content),
                 m_publishTimeoutMs, false);
    // The upload now counts as in flight, so closing the editor or EndPublishing can drop it.
    m_publishing = upload;
}

void MainWindowAircraftConfig::OnUploadFinished(SiteRequest* request)
{
    m_publishing = nullptr;
    request->deleteLater();
    // EndPublishing runs first, so the action is enabled again before any message box, whatever
    // the result.
    EndPublishing();
    if (request->Error() != 0) {
        Log(request->ErrorText(), 2);
        promptfallback::ShowCritical(m_prompt, this, kPublishTitle,
                                     tr("File could not be sent.\n") + request->ErrorText());
        return;
    }
    Log(QString::fromUtf8(request->Body()), 0);
    promptfallback::ShowInformation(m_prompt, this, kPublishTitle,
                                    tr("The AircraftConfig has been sent to the server and is being checked."));
}

void MainWindowAircraftConfig::EndPublishing()
{
    // Deletes whatever request is still held, so its finished handler never runs; after a handler
    // has cleared m_publishing this deletes nothing.
    delete m_publishing.data();
    m_publishing = nullptr;
    m_ui->actionPublish_AircraftConfig->setEnabled(true);
}
