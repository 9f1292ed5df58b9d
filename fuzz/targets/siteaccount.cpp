// A reply of the web site's account, read as the publishing login's JSON object and as the
// account check's key=value lines.
#include "fuzz/support/fuzzsupport.h"
#include "services/siteaccount.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = fuzzsupport::Bytes(data, size);
    const siteaccount::LoginReply login = siteaccount::ReadLoginReply(body);
    if (login.IsLogin() && login.userName.isEmpty())
        __builtin_trap();
    siteaccount::ReadAccountReply(body).Text();
    return 0;
}
