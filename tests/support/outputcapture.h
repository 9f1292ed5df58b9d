#pragma once

#include <QString>
#include <QtGlobal>

namespace testsupport {

// Everything written to the developer output and Qt's messages while in scope, from any thread,
// so tests can look for what must never be logged. One at a time.
class OutputCapture
{
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    QString text() const;

private:
    QtMessageHandler m_previous;
};

} // namespace testsupport
