// Downloads bytes from the address through the manager, keeping the code.
int RouteFPD::getFlightplans()
{
    const int code = manager.download(address, bytes);
}
