#pragma once
// Plants symbolic links under a name the plug-in writes while it writes: a thread renames a fresh
// link to a file elsewhere over the name again and again, so that a writer that opens the name by
// path after making it safe is caught writing through the link. A test writes in a bounded loop
// while the links are swapped and then checks that the file elsewhere kept every byte.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace kovatest {

class LinkSwapper {
public:
    // Starts swapping links to `target` over `name` (a spare name beside it carries each new link).
    LinkSwapper(const std::string& name, const std::string& target)
        : fName(name), fTarget(target), fSpare(name + ".swap"), fThread([this] { run(); })
    {
    }
    ~LinkSwapper() { stop(); }
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;

    // Stops the swapping; the number of links moved over the name.
    size_t stop()
    {
        if (fThread.joinable()) {
            fDone = true;
            fThread.join();
            ::unlink(fSpare.c_str());
        }
        return fSwaps;
    }

private:
    void run()
    {
        while (!fDone) {
            ::unlink(fSpare.c_str());
            if (::symlink(fTarget.c_str(), fSpare.c_str()) == 0 && ::rename(fSpare.c_str(), fName.c_str()) == 0)
                ++fSwaps;
        }
    }

    const std::string fName, fTarget, fSpare;
    std::atomic<bool> fDone{false};
    std::atomic<size_t> fSwaps{0};
    std::thread fThread;
};

// Runs `write` again and again for `seconds` while links to `target` are swapped over `name`:
// the number of writes (at least one). `write` answers false to stop early.
inline int writeWhileSwappingLinks(const std::string& name, const std::string& target, double seconds,
                                   const std::function<bool()>& write)
{
    LinkSwapper swapper(name, target);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int writes = 0;
    do {
        ++writes;
        if (!write())
            break;
    } while (std::chrono::steady_clock::now() < end);
    swapper.stop();
    return writes;
}

}  // namespace kovatest
