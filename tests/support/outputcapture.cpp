/*
 * Sends the developer output and Qt's messages into one mutex-guarded string kept at file scope,
 * which OutputCapture clears on construction and reads back.
 */
#include "support/outputcapture.h"

#include <QMutex>
#include <QMutexLocker>

#include "platform/debugoutput.h"

namespace testsupport {

namespace {

QMutex s_mutex;
QString s_text;

void Append(const QString& text, bool clear = false)
{
    QMutexLocker lock(&s_mutex);
    if (clear) {
        s_text.clear();
    }
    s_text += text;
}

} // namespace

OutputCapture::OutputCapture()
{
    // Clearing drops text left by an earlier capture.
    Append(QString(), true);
    platform::SetDebugOutputSink([](const std::string& text) { Append(QString::fromStdString(text)); });
    m_previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { Append(text + QLatin1Char('\n')); });
}

OutputCapture::~OutputCapture()
{
    // Qt's previous handler comes back; the debug sink instead gets a function that discards
    // everything.
    qInstallMessageHandler(m_previous);
    platform::SetDebugOutputSink([](const std::string&) {});
}

QString OutputCapture::text() const
{
    QMutexLocker lock(&s_mutex);
    return s_text;
}

} // namespace testsupport
