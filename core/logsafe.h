#pragma once

#include <QString>

// Addresses and error texts as they may be logged or shown: the user info, query and fragment of
// every address in the text are taken out, as they can carry a password or an access key. One
// pass over the text, however it is made: error texts can carry what a server sent.
QString LogSafe(const QString& text);
