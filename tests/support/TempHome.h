#pragma once
// A temporary home folder for one test: HOME points into it (so the default process folder
// and the legacy options file lie inside it), and it is removed with everything in it at the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempHome {
public:
    TempHome()
    {
        char pattern[] = "/tmp/kovatestXXXXXX";
        const char* made = ::mkdtemp(pattern);
        fPath = made ? made : "";
        if (const char* old = std::getenv("HOME"))
            fOldHome = old;
        ::setenv("HOME", fPath.c_str(), 1);
    }
    ~TempHome()
    {
        ::setenv("HOME", fOldHome.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(fPath, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return fPath; }
    // The default process folder under this home, ending in "/".
    std::string processFolder() const { return fPath + "/kova-gox/indesign/"; }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write(const std::string& file, const std::string& text)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::string fPath;
    std::string fOldHome;
};
