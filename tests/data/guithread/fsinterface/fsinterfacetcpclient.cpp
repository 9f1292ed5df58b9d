// Waits for the socket, returning 1 on timeout, otherwise 0 after processing events.
int FsInterfaceTcpClient::Connect()
{
    if (!m_socket->waitForConnected(m_timeoutMs))
        return 1;
    QThread::msleep(10);
    QCoreApplication::processEvents();
    return 0;
}
