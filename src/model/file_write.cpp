// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/file_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace karvento {

namespace {

// The strerror text of an errno value; this is the reason string that the public functions return.
std::string Reason(int error) { return std::strerror(error); }

// Writes all of data to fd; the errno of the failure, or 0.
int WriteAll(int fd, std::string_view data)
{
    // ::write may take fewer bytes than asked, so the written prefix is dropped and the rest
    // retried. An interruption by a signal (EINTR) retries instead of failing.
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Used only for devices and pipes. There is no O_CREAT or O_TRUNC, so the path must already exist
// and is written in place. A write error is reported in preference to a later close error.
std::optional<std::string> WriteDirectly(const std::string& path, std::string_view data)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Reason(errno);
    int error = WriteAll(fd, data);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return Reason(error);
    return std::nullopt;
}

// The umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
// 022 the mode is 0666 & ~022 = 0644.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new temporary file beside the file `path` names (a link is followed:
// the file it names is the target), open for writing; its descriptor and
// name, or the reason it cannot be made.
struct Temporary {
    int fd = -1;
    std::string name;
    std::filesystem::path target;
};

std::optional<std::string> MakeTemporary(const std::string& path, bool exists, Temporary& made)
{
    namespace fs = std::filesystem;
    // A link is followed: the file it names is replaced (or made, when the
    // link dangles), the link stays.
    std::error_code ec;
    // canonical resolves every link of an existing path but fails on a missing one. For a new
    // path, the links are followed by hand below, at most 40 hops, with a relative link target
    // taken from the link's folder.
    made.target = exists ? fs::canonical(path, ec) : fs::path(path);
    if (ec) return ec.message();
    for (int hops = 0; !exists && fs::is_symlink(fs::symlink_status(made.target, ec)); ++hops) {
        if (hops == 40) return Reason(ELOOP);
        const fs::path next = fs::read_symlink(made.target, ec);
        if (ec) return ec.message();
        made.target = next.is_absolute() ? next : made.target.parent_path() / next;
    }
    const fs::path folder = made.target.has_parent_path() ? made.target.parent_path() : fs::path(".");
    // The temporary is a hidden name in the target's own folder, for example ".name.XXXXXX", so
    // the final rename stays within one file system. mkstemp fills in the X's of the writable copy
    // and creates the file exclusively.
    std::string hidden_name = ".";
    hidden_name += made.target.filename().string();
    hidden_name += ".XXXXXX";
    const std::string pattern = (folder / hidden_name).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    made.fd = ::mkstemp(name.data());
    if (made.fd < 0) return Reason(errno);
    made.name = name.data();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckWritable(const std::string& path)
{
    if (path.empty()) return "empty file name";
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return Reason(EISDIR);
    // Nothing is probed for a device or a pipe, matching WriteFileAtomically, which writes those
    // directly.
    if (exists && !S_ISREG(info.st_mode)) return std::nullopt;  // a device or a pipe: written directly
    Temporary probe;
    // The probe makes and removes the same kind of temporary that the real write would use, so a
    // folder that cannot be written is found before any work.
    if (auto reason = MakeTemporary(path, exists, probe)) return reason;
    ::close(probe.fd);
    ::unlink(probe.name.c_str());
    return std::nullopt;
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view data)
{
    if (path.empty()) return "empty file name";

    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return Reason(EISDIR);
    if (exists && !S_ISREG(info.st_mode)) return WriteDirectly(path, data);

    Temporary made;
    if (auto reason = MakeTemporary(path, exists, made)) return reason;
    const int fd = made.fd;
    const std::string& temporary = made.name;
    const std::filesystem::path& target = made.target;

    int error = WriteAll(fd, data);
    // The steps run in order: write, set the mode (the old file's permission bits, or the umask
    // default for a new file), fsync, close, rename. Each step runs only if all before it
    // succeeded, so the target is replaced only by complete, flushed data. Any failure removes the
    // temporary.
    if (error == 0 && ::fchmod(fd, exists ? (info.st_mode & 07777) : NewFileMode()) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Reason(error);
    }
    return std::nullopt;
}

bool SameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // equivalent sets ec and gives false when a path does not exist. In that case, both paths are
    // compared after absolute and weakly_canonical, which resolves only their existing prefix.
    if (fs::equivalent(a, b, ec)) return true;
    std::error_code ec_a, ec_b;
    const fs::path canonical_a = fs::weakly_canonical(fs::absolute(a, ec_a), ec_a);
    const fs::path canonical_b = fs::weakly_canonical(fs::absolute(b, ec_b), ec_b);
    return !ec_a && !ec_b && canonical_a == canonical_b;
}

}  // namespace karvento
