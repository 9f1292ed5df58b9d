#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QVector>

// Where the aircraft editor keeps an edit that is not saved when the program ends with nobody to
// ask. Every editor's edit has a copy of its own: beside its profile "C172.cfg.recovery", then
// "C172.cfg.2.recovery", ...; for a new profile "new profile.cfg.recovery", "new profile
// 2.cfg.recovery", ... in the aircraft files folder. Where no copy could be written (a full disk),
// an empty note "C172.cfg.unkept" ("new profile.unkept") says that the latest edit was lost: an
// empty file needs no room for data. None of these names is taken for a profile ("*.cfg").
class RecoveryCopies
{
    Q_DECLARE_TR_FUNCTIONS(RecoveryCopies)

public:
    struct Copy
    {
        QString path;
        QDateTime kept;
    };

    // The copies of the profile at that path; empty: of the new profiles, in folder.
    RecoveryCopies(const QString& profile, const QString& folder);

    // The copies waiting to be offered, the latest first: plain files only (a link or a folder
    // of such a name is none), and none an editor of this program holds.
    QVector<Copy> Waiting() const;
    // The first name no file, link or folder stands at and no editor holds.
    QString FreePath() const;

    QString NotePath() const;
    // When the latest edit could not be kept; invalid when no note says so.
    QDateTime LostAt() const;
    // Writes (or renews) the note; false with the reason when even that cannot be.
    bool WriteNote(QString& error) const;
    void RemoveNote() const;

    // A copy an editor of this program took back or kept its edit in: no other editor is offered
    // it or writes over it. GUI thread only.
    static void Hold(const QString& path);
    static void Release(const QString& path);
    static bool IsHeld(const QString& path);

private:
    // 1 for a copy's first name, n for its n-th, 0 for a name that is none of this profile's.
    int CopyNumber(const QString& name) const;
    QString CopyPath(int number) const;

    QString m_profile;
    QString m_folder;
};
