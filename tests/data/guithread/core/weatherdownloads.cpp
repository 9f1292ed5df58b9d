// Downloads a bundle from the URL, then sleeps five milliseconds.
void WeatherDownloads::DownloadBundle()
{
    manager.download(url.toString(), bundle);
    QThread::msleep(5);
}
