#pragma once
// A file or folder that nobody may change, root included (the suite may run as root, whom a
// folder's mode bits do not stop): the file system's immutable flag, taken off again at the
// end. Linux only; Pronto() tells whether the file system took the flag.
#include <filesystem>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class Imutavel {
public:
    explicit Imutavel(const std::filesystem::path& caminho) : caminho_(caminho) {
        pronto_ = Marca(true);
    }
    ~Imutavel() {
        if (pronto_)
            Marca(false);
    }
    Imutavel(const Imutavel&) = delete;
    Imutavel& operator=(const Imutavel&) = delete;

    bool Pronto() const { return pronto_; }

private:
    bool Marca(bool imutavel) {
        const int d = ::open(caminho_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (d < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(d, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = imutavel ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(d, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(d);
        return ok;
    }

    std::filesystem::path caminho_;
    bool pronto_ = false;
};
