#include "support/loopbackname.h"

#include <QHostAddress>
#include <QHostInfo>

namespace testsupport {

QString LoopbackName()
{
    return QStringLiteral("localhost");
}

bool LoopbackNameResolves()
{
    // Looked up once: the answer does not change while the tests run.
    static const bool resolves =
        QHostInfo::fromName(LoopbackName()).addresses().contains(QHostAddress(QHostAddress::LocalHost));
    return resolves;
}

const char* LoopbackNameMissing()
{
    return "the name localhost does not resolve to 127.0.0.1 on this machine (no such line in /etc/hosts)";
}

} // namespace testsupport
