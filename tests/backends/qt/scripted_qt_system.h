#pragma once
// The Qt system of the game with its random source and program directory in a test's hands.
// Everything else goes to the real Qt system unchanged.

#include <functional>
#include <string>
#include <utility>

#include "backends/qt/qt_system.h"

namespace soak {

class ScriptedQtSystem final : public platform::System {
public:
    // rnd: the values of Rnd, in order; appPath: the program's directory, or the real one when empty.
    ScriptedQtSystem(std::function<double()> rnd, std::string appPath = {})
        : rnd_(std::move(rnd)), appPath_(std::move(appPath)) {}

    // Runs before each message box opens, with its text.
    std::function<void(const std::string&)> BeforeMessage;
    // Pauses that take no time let a test see the end of a wait for a lock without waiting.
    bool instantPauses = false;

    std::unique_ptr<platform::Form> NewForm(platform::Form* owner) override { return real_.NewForm(owner); }
    platform::Picture LoadPicture(std::string_view holder) override { return real_.LoadPicture(holder); }
    void MsgBox(const std::string& text, const std::string& title) override {
        if (BeforeMessage) BeforeMessage(text);
        real_.MsgBox(text, title);
    }
    void End() override { real_.End(); }
    platform::Area WorkArea(const platform::Form& window) override { return real_.WorkArea(window); }
    double TimeOfDay() override { return real_.TimeOfDay(); }
    int Pause(int milliseconds) override { return instantPauses ? milliseconds : real_.Pause(milliseconds); }
    void Randomize() override {}
    double Rnd() override { return rnd_(); }
    platform::OpenedFile OpenRecordFile(const std::string& path, std::size_t recordLength,
                                        platform::OpenMode mode) override {
        return real_.OpenRecordFile(path, recordLength, mode);
    }
    bool FileExists(const std::string& path) override { return real_.FileExists(path); }
    bool MakeDirectories(const std::string& path) override { return real_.MakeDirectories(path); }
    std::string AppPath() override { return appPath_.empty() ? real_.AppPath() : appPath_; }
    platform::DataFolder UserDataFolder() override { return real_.UserDataFolder(); }
    void ReportProblem(const std::string& line) override { real_.ReportProblem(line); }

private:
    qtui::QtSystem real_;
    std::function<double()> rnd_;
    std::string appPath_;
};

}  // namespace soak
