// Processes pending events once, then creates an event loop it never runs.
void TestWindow::refresh()
{
    QCoreApplication::processEvents();
    QEventLoop loop;
}
