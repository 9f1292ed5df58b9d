#pragma once

#include <QByteArray>
#include <QString>

// Text files that come from or go to Windows programs in their 8-bit code page.

// A byte-order mark when there is one, else UTF-8 when the bytes are valid UTF-8, else the Western
// Windows code page.
QString DecodeWindowsText(const QByteArray& bytes);

// The Western Windows code page, every character it lacks written as "?", so that the bytes are the
// same on every machine whatever its own 8-bit encoding.
QByteArray EncodeWindows1252(const QString& text);
