// Downloads bytes from the address through the manager, keeping the code.
int DlgUpdater::getInstaller()
{
    const int code = manager.download(address, bytes);
}
