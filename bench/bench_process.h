// Whole-process runs for the benchmarks that time kvpc-cli and its peers.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// The benchmark and the programs it runs keep their settings under strDir:
// the user's profile (page setup, warning limits) never changes a figure.
inline void UseOwnProfile(const std::string& strDir)
{
    setenv("XDG_CONFIG_HOME", strDir.c_str(), 1);
}

struct CRun {
    int nExit = -1;
    double dMs = 0;
    long nMaxRssKb = 0;
};

// Runs the program to its end (output to /dev/null), timing the whole
// process and taking its own peak resident memory.
inline CRun Run(const std::vector<std::string>& args)
{
    CRun run;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int nStatus = 0;
    struct rusage ru {};
    while (wait4(pid, &nStatus, 0, &ru) < 0 && errno == EINTR) {
    }
    const auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    run.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    run.dMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    run.nMaxRssKb = ru.ru_maxrss;
    return run;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

