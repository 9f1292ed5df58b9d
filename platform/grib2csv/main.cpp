// nimbrava-grib2csv <file> [-match <pattern>] -csv <out>
//
// Writes the grid values of the GRIB2 records of <file> whose inventory line matches the extended
// regular expression <pattern> to <out>, one line per grid point:
//   "<reference time>","<valid time>","<variable>","<level>",<longitude>,<latitude>,<value>
// The inventory line of a record is "<n>:d=<YYYYMMDDHH>:<variable>:<level>:<forecast>:", so a
// pattern such as "(TMP:(500|850))|(PRMSL:(mean sea level))" selects by variable and level. The
// inventory lines of the records written go to the standard output, and a line
// "record <n> skipped: <why>" for each record that is not.
// Exit status: 0 written, 1 usage, 2 input unreadable, 3 bad pattern, 4 output not written,
// 5 no GRIB2 record, a record that cannot be decoded (selected or not), or bytes of the file that
// belong to no record.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/grib2csv/convert.h"

namespace {

using grib2csv::BadPattern;
using grib2csv::InputUnreadable;
using grib2csv::NotGrib;
using grib2csv::OutputFailed;
using grib2csv::Usage;
using grib2csv::Written;

// No upper-air file for a flight comes near this; a larger one is not read into memory.
constexpr long kMaxInputBytes = 512L * 1024 * 1024;

struct FileCloser
{
    void operator()(FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

int Fail(int code, const std::string& text)
{
    std::fprintf(stderr, "nimbrava-grib2csv: %s\n", text.c_str());
    return code;
}

// The whole file; false with the reason when it cannot be read or is too large.
bool ReadWhole(const char* path, std::vector<unsigned char>& bytes, std::string& reason)
{
    File in(std::fopen(path, "rb"));
    if (!in) {
        reason = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    if (std::fseek(in.get(), 0, SEEK_END) != 0) {
        reason = std::string("cannot read ") + path + ": " + std::strerror(errno);
        return false;
    }
    const long size = std::ftell(in.get());
    if (size < 0 || size > kMaxInputBytes) {
        reason = std::string(path) + " is larger than " + std::to_string(kMaxInputBytes / (1024 * 1024)) + " MB";
        return false;
    }
    std::rewind(in.get());
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size()) {
        reason = std::string("cannot read ") + path;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* input = nullptr;
    const char* pattern = nullptr;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-match") == 0 && i + 1 < argc)
            pattern = argv[++i];
        else if (std::strcmp(argv[i], "-csv") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (!input && argv[i][0] != '-')
            input = argv[i];
        else
            return Fail(Usage, std::string("unexpected argument ") + argv[i]);
    }
    if (!input || !output)
        return Fail(Usage, "usage: nimbrava-grib2csv <file> [-match <pattern>] -csv <out>");

    std::vector<unsigned char> bytes;
    std::string reason;
    if (!ReadWhole(input, bytes, reason))
        return Fail(InputUnreadable, reason);
    File out(std::fopen(output, "w"));
    if (!out)
        return Fail(OutputFailed, std::string("cannot write ") + output + ": " + std::strerror(errno));

    grib2csv::Counts counts;
    const int result = grib2csv::Convert(bytes.data(), bytes.size(), pattern, out.get(), stdout, reason, counts);
    if (result != Written)
        return Fail(result, result == NotGrib && reason == "no GRIB record" ? reason + " in " + input : reason);
    if (std::fflush(out.get()) != 0 || std::ferror(out.get()) || std::fclose(out.release()) != 0)
        return Fail(OutputFailed, std::string("cannot write ") + output);
    std::printf("%d of %d records written to %s\n", counts.written, counts.records, output);
    return Written;
}
