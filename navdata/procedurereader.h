#pragma once

#include <QString>
#include <QVector>

#include "navdata/qprocedure.h"

// Cuts an airport's procedure file into the blocks of one keyword ("SID" or "STAR") and parses each.
class ProcedureReader
{
public:
    // navdataPath + "/PROC/" + ident + ".txt", the ident upper-cased and trimmed; empty when the
    // ident is not 2 to 6 letters or digits, so that no identifier can reach outside the folder.
    static QString FileName(const QString& navdataPath, const QString& ident);

    // Replaces out with the keyword's blocks in file order; false (out emptied) when the file
    // cannot be opened. A block still open at the end of the file is kept.
    static bool ReadFile(const QString& fileName, const QString& keyword, QVector<QProcedure>& out);

    // FileName + ReadFile; false when the ident gives no file name.
    static bool Read(const QString& navdataPath, const QString& ident, const QString& keyword,
                     QVector<QProcedure>& out);
};
