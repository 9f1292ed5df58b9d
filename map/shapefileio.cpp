#include "map/shapefileio.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

QFile* File(SAFile file)
{
    return reinterpret_cast<QFile*>(file);
}

SAFile Open(const char* filename, const char* access)
{
    // Only reading is offered: "rb" is all the reader asks for.
    if (access == nullptr || access[0] != 'r' || QByteArray(access).contains('+')) {
        return nullptr;
    }
    auto* file = new QFile(QString::fromUtf8(filename));
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return nullptr;
    }
    return reinterpret_cast<SAFile>(file);
}

SAOffset Read(void* buffer, SAOffset size, SAOffset count, SAFile file)
{
    if (size == 0 || count == 0) {
        return 0;
    }
    const qint64 read = File(file)->read(static_cast<char*>(buffer), static_cast<qint64>(size * count));
    // Whole items, as fread counts them.
    return read <= 0 ? 0 : static_cast<SAOffset>(read) / size;
}

SAOffset Write(void*, SAOffset, SAOffset, SAFile)
{
    return 0;
}

SAOffset Seek(SAFile file, SAOffset offset, int whence)
{
    QFile* device = File(file);
    // The offset may stand for a negative step from the current position or the end.
    const auto step = static_cast<qint64>(static_cast<long>(offset));
    qint64 target = step;
    if (whence == SEEK_CUR) {
        target = device->pos() + step;
    } else if (whence == SEEK_END) {
        target = device->size() + step;
    }
    return target >= 0 && device->seek(target) ? 0 : 1;
}

SAOffset Tell(SAFile file)
{
    return static_cast<SAOffset>(File(file)->pos());
}

int Flush(SAFile)
{
    return 0;
}

int Close(SAFile file)
{
    delete File(file);
    return 0;
}

int Remove(const char*)
{
    return -1;
}

} // namespace

SAHooks QFileShapeHooks()
{
    SAHooks hooks;
    // The error and number hooks stay shapelib's own.
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = Open;
    hooks.FRead = Read;
    hooks.FWrite = Write;
    hooks.FSeek = Seek;
    hooks.FTell = Tell;
    hooks.FFlush = Flush;
    hooks.FClose = Close;
    hooks.Remove = Remove;
    return hooks;
}
