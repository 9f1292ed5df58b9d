void Controller::UpdateEvents()
{
    manager.download(url.toString(), events);
    QThread::msleep(5);
}
