// Sleeps, waits up to a second for the process, then downloads.
void Helper::Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    process.waitForFinished(1000);
    manager.downloadWithAuth(url, key, body, headers);
}
