#pragma once
// The control layer in a browser, built with emscripten; the rules come from platform/ (the
// desktop's frame around each form, unloading once, a grown surface's picture, the bitmaps'
// decoder and the clipped copy into a canvas's pixels).
//
// Implements: forms as windows of the page (title bar, close box, menu bar with check marks,
// F1/F3/F12 and Alt access keys), picture surfaces and images as canvases that keep their own
// pixels, shown at a whole scale without smoothing; labels, text boxes (<input>) and message
// boxes as page elements; modal forms and message boxes that keep their caller waiting
// (Asyncify: one waiting handler at a time, the game never nests them); the timer on the
// page's timers; the mouse and touch; the clock and the random source as on the desktop; the
// records file as six bytes in localStorage, read-merge-written under a Web Lock; what
// assistive tools read of the controls, as ARIA roles, names and descriptions.
//
// Cannot: place windows on a desktop (they stand centred in the page, a dialog over its owner
// kept in the page by the page's own script; Left and Top are only kept); keep a key the browser takes for itself (the menu reaches every command still); wait
// for a lock while the page is being hidden or while a modal wait is pending (the bytes are
// then written unlocked, still merged); keep a player's own file beside the program's (there
// is one storage per origin).

#include <functional>
#include <string>
#include <vector>

#include "platform/picture_cache.h"
#include "platform/random_source.h"
#include "platform/system.h"

namespace webui {

class WebSystem final : public platform::System {
public:
    WebSystem();

    std::unique_ptr<platform::Form> NewForm(platform::Form* owner) override;
    platform::Picture LoadPicture(std::string_view holder) override;
    void MsgBox(const std::string& text, const std::string& title) override;
    void End() override;
    // The page's viewport.
    platform::Area WorkArea(const platform::Form& window) override;

    double TimeOfDay() override;
    // Waits on the page's timers where a handler may wait; elsewhere returns at once.
    int Pause(int milliseconds) override;
    // Not the shared services' own: the test build scripts the values.
    void Randomize() override;
    double Rnd() override;

    // A "file" is a key of localStorage; the program's directory is the key's prefix.
    platform::OpenedFile OpenRecordFile(const std::string& path, std::size_t recordLength,
                                        platform::OpenMode mode) override;
    bool FileExists(const std::string& path) override;
    bool MakeDirectories(const std::string&) override { return true; }
    std::string AppPath() override { return "vermo"; }
    // One storage per origin: there is no player's own file beside the program's.
    platform::DataFolder UserDataFolder() override { return {{}, platform::FileFault::NoFolder}; }
    void ReportProblem(const std::string& line) override;

    // Runs where the game's state stands still: after each event of the page, and before a
    // message box keeps its handler waiting.
    std::function<void()> Settled;
    // Runs when the page is hidden or left; it may be closed or discarded without a word after.
    std::function<void()> Hidden;

private:
    platform::RandomSource random_;
    platform::PictureCache pictures_;
    std::vector<double> scripted_;  // the test build's Rnd values
    std::size_t next_ = 0;
};

}  // namespace webui
