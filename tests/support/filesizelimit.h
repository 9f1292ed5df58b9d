#pragma once

#include <sys/resource.h>

namespace testsupport {

// A full disk for the process: while it lives, Apply makes every file refuse to grow past a size
// (callable from any thread, such as a server's handler). The signal that would end the process
// for trying is ignored meanwhile. Both come back as they were when it goes.
class FileSizeLimit
{
public:
    FileSizeLimit();
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Apply(rlim_t bytes) const;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

} // namespace testsupport
