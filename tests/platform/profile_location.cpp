// Gives this test program a profile location of its own before anything
// touches the settings, so that it never shares a file with the other test
// programs that run at the same time.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {
std::string g_strDir;

void RemoveProfileDir()
{
    std::error_code ec;
    if (!g_strDir.empty())
        std::filesystem::remove_all(g_strDir, ec);
}

int SetProfileLocation()
{
    const char* pszBase = std::getenv("XDG_CONFIG_HOME");
    std::string strTemplate = std::string(pszBase && *pszBase ? pszBase : "/tmp");
    std::error_code ec;
    std::filesystem::create_directories(strTemplate, ec);
    strTemplate += "/test_platform-XXXXXX";
    if (::mkdtemp(strTemplate.data())) {
        g_strDir = strTemplate;
        ::setenv("XDG_CONFIG_HOME", g_strDir.c_str(), 1);
        std::atexit(RemoveProfileDir);
    }
    return 0;
}

const int g_nProfileLocation = SetProfileLocation();
}  // namespace
