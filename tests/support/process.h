#pragma once
// The tests' hold on real processes and files: a child program with its output on a pipe, a watch
// for a file's close, a gate that holds several programs' opens of a file until all wait, a full
// disk of our own, and a program looked up on the PATH. Linux only (inotify, fanotify, pidfd).

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Only a guard against a program that never answers; no test waits for it to pass.
constexpr int kGuardMilliseconds = 120'000;

// A program started with its standard output on a pipe; killed and reaped if a test leaves early.
class Child {
public:
    // env: entries that replace or add to the test's own environment. errors: a file that takes
    // its error output; empty: the test's own.
    Child(const std::filesystem::path& program, const std::vector<std::string>& args,
          const std::vector<std::string>& env, const std::filesystem::path& errors = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line of its output, without the newline; empty when it closed its output.
    std::string ReadLine();
    // A failed test when the signal cannot be sent.
    void Signal(int signo);
    pid_t Pid() const { return pid_; }
    // True once it has ended, without reaping it.
    bool Ended() const;
    // The wait status once it has ended; nullopt when it did not end within the guard.
    std::optional<int> Wait();

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// Tells when a file of a given name in watched directories has been opened and closed again.
class CloseWatch {
public:
    explicit CloseWatch(std::string name);
    ~CloseWatch();
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

    void Watch(const std::filesystem::path& dir);
    void WaitForClose();

private:
    int fd_;
    std::string name_;
};

// Holds every open of one file until each copy still running has an open waiting, then lets
// them all through at once: several programs' saves are made to meet in the file, the worst
// moment for them, on every run rather than on some.
class OpenGate {
public:
    explicit OpenGate(const std::filesystem::path& file);
    ~OpenGate();
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    // Empty when the gate works (fanotify needs root).
    const std::string& Error() const { return error_; }
    // Until every copy has ended.
    void Run(const std::vector<const Child*>& copies);

private:
    struct Held {
        int fd;
        pid_t pid;
    };
    void Take(const std::vector<const Child*>& copies);
    void Allow(int eventFd);

    int fd_;
    std::string error_;
    std::vector<Held> held_;
};

// A small file system of our own, filled up; unmounted when done. Needs root.
class FullDisk {
public:
    explicit FullDisk(const std::filesystem::path& at);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }
    void MakeRoom();

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string error_;
};

// The program of that name on the PATH, if there is one.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

}  // namespace testsupport
