// The simulator's weather-station files ("wxstationlist.bin", then "wxmapping.bin", in this order
// in the input) read as the settings dialog and the weather worker read them; every record read
// is written back and must read back the same.
#include <QBuffer>

#include <cstdlib>

#include "fuzz/support/fuzzsupport.h"
#include "weather/wxstationfiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts = fuzzsupport::Parts(fuzzsupport::Bytes(data, size), 2);

    QByteArray list = parts.at(0);
    QBuffer listFile(&list);
    listFile.open(QIODevice::ReadOnly);
    QByteArray entry;
    while (wxstationfiles::ReadIdentifier(listFile, entry)) {
        wxstationfiles::Key(entry);
    }

    QByteArray mapping = parts.at(1);
    QBuffer mappingFile(&mapping);
    mappingFile.open(QIODevice::ReadOnly);
    WxMappingRecord record;
    while (wxstationfiles::ReadRecord(mappingFile, record) == wxstationfiles::RecordRead::Record) {
        wxstationfiles::ShownLongitude(record.longitude);
        QByteArray written = wxstationfiles::RecordBytes(record);
        QBuffer again(&written);
        again.open(QIODevice::ReadOnly);
        WxMappingRecord back;
        if (wxstationfiles::ReadRecord(again, back) != wxstationfiles::RecordRead::Record ||
            wxstationfiles::RecordBytes(back) != written || !again.atEnd()) {
            std::abort();
        }
        wxstationfiles::NameBytes(QString::fromUtf8(record.name));
    }
    mappingFile.seek(0);
    wxstationfiles::EndsWithWholeRecord(mappingFile);
    return 0;
}
