#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace engine::test {

// Runs `check` in a child process as an ordinary user (root ignores file permissions, and a player
// does not), with `dir` handed over to that user. Returns what `check` returned: empty when it passed.
inline std::string AsPlayer(const std::filesystem::path& dir, const std::function<std::string()>& check) {
    constexpr uid_t kNobody = 65534;
    int report[2];
    if (pipe(report) != 0) return "cannot make a pipe";
    const pid_t child = fork();
    if (child < 0) return "cannot fork";
    if (child == 0) {
        close(report[0]);
        bool ready = true;
        if (geteuid() == 0) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
                ready = ready && lchown(entry.path().c_str(), kNobody, kNobody) == 0;
            ready = ready && chown(dir.c_str(), kNobody, kNobody) == 0 && setgid(kNobody) == 0 &&
                    setuid(kNobody) == 0;
        }
        const std::string failure = ready ? check() : "cannot become an ordinary user";
        const ssize_t written = write(report[1], failure.data(), failure.size());
        _exit(written == static_cast<ssize_t>(failure.size()) ? 0 : 1);
    }
    close(report[1]);
    std::string failure;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the child process did not end cleanly)";
    return failure;
}

}  // namespace engine::test
