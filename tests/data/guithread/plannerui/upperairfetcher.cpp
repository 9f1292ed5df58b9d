// Downloads bytes from the address through the manager, keeping the code.
int UpperAirFetcher::Fetch()
{
    const int code = manager.download(address, bytes);
}
