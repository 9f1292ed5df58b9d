#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Moves the files of one folder tree into another without losing any: a file is renamed where the
// file system allows it, else copied beside its target, checked and only then removed from the
// source. Names present in the target and hidden entries stay where they are.
class FolderMove
{
public:
    // How two work folders relate once both are absolute and canonical.
    enum class Relation { Apart, Same, Nested, NotAbsolute };

    // A rename that neither copies nor replaces; false when the file system refuses.
    using Rename = std::function<bool(const QString& from, const QString& to)>;
    using Log = std::function<void(const QString& text, int level)>;
    // Files handled so far and the files to handle.
    using Progress = std::function<void(int done, int total)>;

    FolderMove();

    static Relation Relate(const QString& source, const QString& target);
    // The folder made absolute, with the part that exists resolved to its canonical form.
    static QString Canonical(const QString& folder);
    static bool RenameInPlace(const QString& from, const QString& to);

    void SetRename(Rename rename) { m_rename = std::move(rename); }
    void SetLog(Log log) { m_log = std::move(log); }
    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    // A folder below the source that stays with all it holds.
    void Skip(const QString& folder);

    // The files a move of source would handle.
    int Count(const QString& source) const;
    // Every visible file below source into the same place below target; the folders of source stay.
    void Move(const QString& source, const QString& target);

private:
    bool Skipped(const QString& folder) const;
    void MoveTree(const QString& source, const QString& target);
    bool MoveFile(const QString& from, const QString& to);
    bool CopyFile(const QString& from, const QString& to);

    Rename m_rename;
    Log m_log;
    Progress m_progress;
    QStringList m_skipped;
    int m_done = 0;
    int m_total = 0;
};
