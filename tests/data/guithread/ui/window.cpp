#include <QCoreApplication>
#include <QEventLoop>

void Window::Refresh()
{
    QCoreApplication::processEvents();
    QEventLoop loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    manager.download(address, text);
    m_manager->downloadToFile(address, file);
    request.Wait();
    // processEvents() and QEventLoop loop; are named here, not called.
}
