// A number as a user typed it into a field, read with the point or, where the locale writes
// decimals so, the comma as the decimal separator (first byte odd: a decimal-comma locale).
#include <QLocale>

#include "fuzz/support/fuzzsupport.h"
#include "services/typednumber.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QLocale locale = (data[0] & 1) ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    const QString text = QString::fromUtf8(fuzzsupport::Bytes(data + 1, size - 1));
    for (const bool whole : {false, true}) {
        const TypedNumber number = ReadTypedNumber(text, whole, locale);
        if (number.ok != number.problem.isEmpty())
            __builtin_trap();
    }
    return 0;
}
