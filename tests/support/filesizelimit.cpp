/*
 * Saves the file-size limit and the SIGXFSZ handler on construction, ignoring the signal at once.
 * Apply lowers the soft limit, and the destructor restores both.
 */
#include "support/filesizelimit.h"

#include <csignal>

namespace testsupport {

FileSizeLimit::FileSizeLimit() : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN))
{
    getrlimit(RLIMIT_FSIZE, &m_old);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

void FileSizeLimit::Apply(rlim_t bytes) const
{
    // Only the soft limit changes; the saved hard limit is kept so the destructor can raise it
    // back.
    const rlimit limit{bytes, m_old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace testsupport
