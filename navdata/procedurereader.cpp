/*
 * Finds an airport's procedure file from its ident and cuts the file into the blocks of one
 * keyword, each parsed into a QProcedure. Read checks the ident first and opens the file only when
 * it gives a name.
 */
#include "navdata/procedurereader.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include "navdata/navdatatextfile.h"

QString ProcedureReader::FileName(const QString& navdataPath, const QString& ident)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Z0-9]{2,6}$"));
    // " egll " becomes "EGLL" and gives navdataPath/PROC/EGLL.txt, while "../X" has characters
    // outside the pattern and gives an empty name.
    const QString code = ident.trimmed().toUpper();
    if (!valid.match(code).hasMatch()) {
        return QString();
    }
    return navdataPath + QStringLiteral("/PROC/") + code + QStringLiteral(".txt");
}

bool ProcedureReader::ReadFile(const QString& fileName, const QString& keyword, QVector<QProcedure>& out)
{
    out.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << file.errorString();
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString block;
    bool inBlock = false;
    QString line;
    while (ReadBoundedLine(in, line)) {
        if (!inBlock) {
            // Outside a block, only a keyword line with at least four comma fields opens one;
            // other lines between blocks are skipped.
            if (line.startsWith(keyword) && line.split(QLatin1Char(',')).size() >= 4) {
                block = line + QLatin1Char('\n');
                inBlock = true;
            }
            continue;
        }
        // An empty line closes the block and parses it. Every other line joins the block with its
        // line break restored.
        if (line.isEmpty()) {
            out.append(QProcedure(block));
            inBlock = false;
            continue;
        }
        block += line + QLatin1Char('\n');
    }
    // The last procedure of a file without a trailing empty line is not lost.
    if (inBlock) {
        out.append(QProcedure(block));
    }
    return true;
}

bool ProcedureReader::Read(const QString& navdataPath, const QString& ident, const QString& keyword,
                           QVector<QProcedure>& out)
{
    const QString fileName = FileName(navdataPath, ident);
    if (fileName.isEmpty()) {
        out.clear();
        qDebug() << "no procedure file for" << ident;
        return false;
    }
    return ReadFile(fileName, keyword, out);
}
