// Downloads bytes from the address through the manager, keeping the code.
void MainWidgetFlightplanner::ShowLogo()
{
    const int code = manager.download(address, bytes);
}
