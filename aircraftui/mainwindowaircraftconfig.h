#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

#include "aviation/aircraft.h"

struct ConnectJobResult;
class Job;
class ModalRunner;
class QCloseEvent;
class QComboBox;
class QDateTime;
class QDialog;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;
class RecoveryCopies;
class Settings;
class SiteRequest;
class UserPrompt;

namespace Ui {
class MainWindowACConfig;
}

// The editor of the program's own aircraft profiles: one record in a form, loaded from a profile,
// from a simulator aircraft.cfg or from the running simulator, and saved as a profile. It reaches
// the simulator by asking for connection jobs; their ends are handed to JobFinished.
class MainWindowAircraftConfig : public QMainWindow
{
    Q_OBJECT

public:
    // The window deletes itself once closed.
    MainWindowAircraftConfig(Settings* settings, QWidget* parent);
    ~MainWindowAircraftConfig() override;

    // Where the file choosers and boxes go, and what runs the dialogs; null (the default) shows
    // Qt's own. The dialogs opened from here get the same.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    void SetModalRunner(ModalRunner* runner) { m_runner = runner; }

    // The form into the edited record, and the edited record into the form.
    void ReadForm();
    void FillForm();
    aviation::structs::Aircraft GetAircraft() const { return m_aircraft; }
    // Replaces the edited record and shows it as the one the open profile holds.
    void SetAircraft(const aviation::structs::Aircraft& aircraft);
    // The profile file Save writes to; empty while none is open.
    QString GetOpenFile() const { return m_file; }
    // The form shows something that is not saved: an edit, or a record read from the simulator or
    // an aircraft.cfg.
    bool HasUnsavedChanges() const;
    // How long each request of publishing may take (30 s).
    void SetPublishTimeout(int milliseconds) { m_publishTimeoutMs = milliseconds; }

    // The program ends with nobody to ask (a signal, the session's end): an edit that is not saved
    // goes into a recovery copy of this editor's own beside its profile (in the aircraft files
    // folder for one without a name), which the next open of that profile offers back. False, with
    // the reason in the log, when the copy could not be written: a note then tells the next open
    // that the latest edit was lost. True when there was nothing to keep.
    bool KeepEditForRecovery();
    // Where this editor's edit waits after such an end: the copy it kept or took back, else the
    // first name of the open profile's (or of a new profile's) copies that no file, link or other
    // editor has ("C172.cfg.recovery", "C172.cfg.2.recovery", ...).
    QString RecoveryPath() const;
    // The edits of new profiles kept at such ends are offered into this editor, newest first, as
    // long as it shows nothing of its own: one used or cancelled ends the offers, one discarded
    // lets the next follow. A copy another editor of this program holds is not offered.
    void OfferUnnamedRecovery();

signals:
    // The simulator's aircraft as the assignment dialog needs it.
    void sigAircraft(aviation::structs::Aircraft aircraft);
    void closed();
    // A profile was saved into the aircraft files folder or the aircraft list was written: whoever
    // offers profiles reads the list, and the profile it shows, again.
    void sigAircraftListChanged();
    void sigDebugString(QString text, int level);
    // A read from the simulator for the connection worker's queue; unheard, nothing is read.
    void sigConnectWorkerNewJob(const Job& job);

public slots:
    // The end of a connection job with what it read, relayed for every job.
    void JobFinished(const ConnectJobResult& result);

private slots:
    void OnDlgAircraftAssign();
    void OnTimer();
    void OnImport();
    void OnLoad();
    void OnNew();
    void OnSave();
    void OnSaveAs();
    void OnLoadFromFSUIPC();
    void OnLoadFromFile();
    void OnCreateAircraftconfigs();
    void OnOpenDlgPathChecklist();
    void OnPublishAircraftCfg();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One row of the payload table; the widgets belong to the table.
    struct PayloadRow
    {
        QLabel* name;
        QLabel* weight;
        QLineEdit* maxWeight;
        QComboBox* type;
    };

    // A weight field of the record and its line edit.
    struct WeightField
    {
        QLineEdit* edit;
        float aviation::structs::AircraftDetail::*value;
    };

    void SetAircraftDataFromSim();
    void FillPayloadTable();
    void SetupForm();
    // One line per number field whose text is no value of it; first receives the first such field
    // (a table shows its cell as the current one).
    QStringList FormProblems(QWidget** first);
    // The form can be saved; false after a box that names what cannot be, with the first shown.
    bool FormSavable();
    // Empty, ramp, take-off and landing weight, then fuel flow, extra, taxi and holding fuel.
    QVector<WeightField> WeightFields() const;
    // Weights, fuel and fuel flow show in kilograms (units/weight 2) or pounds; the record keeps
    // pounds. A field left as shown reads back the pounds it was shown from.
    void ShowUnits();
    void ShowWeight(QLineEdit* edit, float pounds, bool emptyForZero = false) const;
    float ReadWeight(const QLineEdit* edit) const;
    // The passenger weight (whole pounds) in the unit chosen, kept exactly while left as shown.
    void ShowPaxWeight(int pounds) const;
    // Marks the fields whose values are missing or contradict each other, with the reason as
    // tooltip and in the status bar, from what the form shows now.
    void MarkProblems();
    void OpenProfile(const QString& title, const QString& folder, const QString& filter);
    enum class Offered { Nothing, Used, Discarded, Cancelled };
    // A recovery copy of the open profile (none open: of a new one) is offered: used, it shows
    // as an edit not saved and is this editor's own; discarded, it is removed; cancelled, it waits
    // for the next open. One that cannot be read (or is far too large) is named in a box and left;
    // one like the form is removed unasked. waiting: how many more copies follow it; olderThan:
    // when later changes were lost, if they were.
    Offered OfferRecovery(const QString& copy, int waiting, const QDateTime& olderThan);
    // At an open: says that the latest changes of the open profile (none open: of a new one) were
    // lost, if a note says so, then offers its copies that wait, the latest first, until one is
    // used or cancelled.
    void OfferKeptEdits();
    // The edit is saved or dropped: this editor's recovery copy, if any, goes.
    void RemoveOwnCopy();
    void RemoveCopy(const QString& path);
    // The copy that holds this editor's edit; empty: none.
    void SetOwnCopy(const QString& path);
    // The copies of the open profile, or of new profiles while none is open.
    RecoveryCopies Copies() const;
    // Every text, choice and cell of the form, to see whether it changed since it was saved.
    QStringList FormState() const;
    // The form as it stands is what the profile holds (or the empty form of a new one).
    void KeepFormAsSaved();
    // Before the form is dropped (close, New, Open, Import): true when nothing unsaved is in it or
    // the user saved or discarded it; false when the user cancelled or the save failed.
    bool MayDropForm(const QString& action);
    // The open profile's file, else the form's title, else "the new profile".
    QString ShownName() const;
    // Save with the result: false when nothing was written (cancelled, refused, failed).
    bool Save();
    bool SaveAs();
    // Writes the edited record; false, after a box, when it cannot.
    bool WriteProfile(const QString& path);
    // Lists a saved profile in the aircraft list, so it can be chosen at once; one outside the
    // aircraft files folder cannot be, which the user is told when asked for.
    void ListProfile(const QString& path, bool tellWhenNotListed);
    bool InAircraftFilesFolder(const QString& path) const;
    void ShowOpenFile();
    QString SuggestedFileName() const;
    int RunDialog(QDialog& dialog);
    // Publishing: the credentials dialog (false on Cancel), and the ends of the login check and
    // the upload.
    bool AskCredentials();
    void OnCheckLoginFinished(SiteRequest* request);
    void OnUploadFinished(SiteRequest* request);
    void EndPublishing();
    void Log(const QString& text, int level);

    std::unique_ptr<Ui::MainWindowACConfig> m_ui;
    QString m_file;
    // The recovery copy this editor's edit was kept in or taken back from: it is the one kept
    // again, and the one removed when the edit is saved or discarded.
    QString m_ownCopy;
    QString m_baseTitle;
    Settings* m_settings;
    aviation::structs::Aircraft m_aircraft;
    QTimer* m_timer;
    QList<PayloadRow> m_payloadRows;
    // FormState when the form last matched its profile.
    QStringList m_savedForm;
    UserPrompt* m_prompt = nullptr;
    ModalRunner* m_runner = nullptr;
    bool m_kilograms = false;
    // The last write found the profile holding the record already and left it as it was.
    bool m_profileLeftAsItWas = false;
    // A timer read stays queued until its end comes; no second one is queued meanwhile.
    bool m_timerReadQueued = false;
    // The request of the publishing run in flight; none while publishing can be started.
    QPointer<SiteRequest> m_publishing;
    int m_publishTimeoutMs = 30000;
};
