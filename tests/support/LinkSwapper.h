#pragma once
// Plants symbolic links under a name the plug-in writes while it writes: a thread renames a fresh
// link to a file elsewhere over the name again and again, so that a writer that opens the name by
// path after making it safe is caught writing through the link. A test writes in a bounded loop
// while the links are swapped and then checks that the file elsewhere kept every byte.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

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

// Runs `write` `rounds` times while links to `target` are swapped over `name`: the number of
// writes made. The count, not the clock, bounds the loop, so that a fast machine does not run
// it into what the caller then counts (the log's cache holds a bounded number of messages);
// `seconds` is only a guard against a hung writer. `write` answers false to stop early.
inline int writeWhileSwappingLinks(const std::string& name, const std::string& target, int rounds,
                                   const std::function<bool()>& write, double seconds = 120.0)
{
    LinkSwapper swapper(name, target);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int writes = 0;
    while (writes < rounds && std::chrono::steady_clock::now() < end) {
        ++writes;
        if (!write())
            break;
    }
    swapper.stop();
    return writes;
}

// Exchanges the temporary folders (".part-...", or the folders of another name's start) that
// appear in a folder with symbolic links to a
// folder elsewhere, as a racing process of the same user would: each folder found is swapped for
// a link in one step (the folder itself then lies under a spare name beside the target, on the
// same file system) and, a moment later, swapped back, so that the plug-in meets the link at
// every step of its work in turn.
class FolderSwapper {
public:
    FolderSwapper(const std::string& folder, const std::string& target, const std::string& prefix = ".part-")
        : fFolder(folder.empty() || folder.back() == '/' ? folder : folder + "/"), fTarget(target), fPrefix(prefix),
          fSpare(target.substr(0, target.find_last_not_of('/') + 1) + ".swapped-aside"), fThread([this] { run(); })
    {
    }
    ~FolderSwapper() { stop(); }
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;

    // The number of folders swapped for a link so far.
    size_t swaps() const { return fSwaps; }
    // Stops the swapping; the number of swaps.
    size_t stop()
    {
        if (fThread.joinable()) {
            fDone = true;
            fThread.join();
            std::error_code ec;
            const std::filesystem::path spare(fSpare);
            std::vector<std::filesystem::path> aside;
            for (const auto& entry : std::filesystem::directory_iterator(spare.parent_path(), ec))
                if (entry.path().filename().string().rfind(spare.filename().string(), 0) == 0)
                    aside.push_back(entry.path());
            for (const auto& path : aside)
                std::filesystem::remove_all(path, ec);
        }
        return fSwaps;
    }

private:
    void run()
    {
        for (unsigned round = 0; !fDone; ++round) {
            DIR* dir = ::opendir(fFolder.c_str());
            if (!dir)
                return;
            std::vector<std::string> found;
            while (const dirent* entry = ::readdir(dir))
                if (std::string(entry->d_name).rfind(fPrefix, 0) == 0)
                    found.push_back(entry->d_name);
            ::closedir(dir);
            for (const std::string& name : found) {
                const std::string path = fFolder + name;
                struct stat st;
                if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                    continue;
                ::unlink(fSpare.c_str());
                if (::symlink(fTarget.c_str(), fSpare.c_str()) != 0)
                    continue;
                if (::renameat2(AT_FDCWD, fSpare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
                    ::unlink(fSpare.c_str());
                    continue;
                }
                ++fSwaps;
                // The link stays for a while that differs from swap to swap.
                for (unsigned wait = 0; wait < round % 8; ++wait)
                    ::sched_yield();
                // Back under its name, or (when the plug-in removed the link meanwhile) put back
                // there; else left aside for the end.
                if (::renameat2(AT_FDCWD, fSpare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0)
                    ::unlink(fSpare.c_str());
                else if (::rename(fSpare.c_str(), path.c_str()) != 0)
                    ::rename(fSpare.c_str(), (fSpare + "-" + std::to_string(fSwaps)).c_str());
            }
        }
    }

    const std::string fFolder, fTarget, fPrefix, fSpare;
    std::atomic<bool> fDone{false};
    std::atomic<size_t> fSwaps{0};
    std::thread fThread;
};

// Runs `write` `writes` times while the temporary folders in `folder` (or those whose names
// start with `prefix`) are swapped for links to `target`, and goes on writing until at least one
// folder was swapped, for at most `seconds` in all: the number of swaps made meanwhile (0 only
// when the guard ran out, which the caller reports). `write` answers false to stop early.
inline size_t writeWhileSwappingFolders(const std::string& folder, const std::string& target, int writes,
                                        double seconds, const std::function<bool()>& write,
                                        const std::string& prefix = ".part-")
{
    FolderSwapper swapper(folder, target, prefix);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int n = 0; (n < writes || swapper.swaps() == 0) && std::chrono::steady_clock::now() < end; ++n)
        if (!write())
            break;
    return swapper.stop();
}

// Everything in a folder and below, by path inside it: the kind, the permission bits and, for a
// file, its bytes (a link's target; nothing is followed), to be compared byte for byte.
inline std::map<std::string, std::string> folderContents(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> contents;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& path = it->path();
        const fs::file_status status = fs::symlink_status(path);
        std::string& entry = contents[fs::relative(path, folder).string()];
        entry = std::to_string(static_cast<int>(status.type())) + " " +
                std::to_string(static_cast<unsigned>(status.permissions())) + " ";
        if (status.type() == fs::file_type::symlink) {
            entry += fs::read_symlink(path).string();
        } else if (status.type() == fs::file_type::regular) {
            std::ifstream in(path, std::ios::binary);
            entry.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return contents;
}

}  // namespace kovatest
