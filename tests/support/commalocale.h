#pragma once

#include <QString>

namespace testsupport {

// Switches the process to a German locale (decimal comma) while in scope. The locale is compiled
// once per run into a temporary folder, since the machine only carries C and C.UTF-8; when that is
// impossible, IsActive() is false and Reason() says why (the test should skip).
class CommaLocale
{
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool IsActive() const { return m_active; }
    QString Reason() const { return m_reason; }

private:
    bool m_active = false;
    QString m_reason;
    QByteArray m_previous;
};

} // namespace testsupport
