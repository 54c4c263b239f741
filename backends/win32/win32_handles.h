#pragma once
// Owners for the handles the backend creates: each is released once, by its owner.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace win32ui {

struct WindowDeleter {
    void operator()(HWND h) const { if (h) DestroyWindow(h); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

template <class T>
struct GdiDeleter {
    void operator()(T h) const { if (h) DeleteObject(h); }
};
template <class T>
using UniqueGdi = std::unique_ptr<std::remove_pointer_t<T>, GdiDeleter<T>>;
using UniqueBitmap = UniqueGdi<HBITMAP>;
using UniqueFont = UniqueGdi<HFONT>;
using UniqueBrush = UniqueGdi<HBRUSH>;

struct HandleDeleter {
    void operator()(HANDLE h) const { if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h); }
};
using UniqueHandle = std::unique_ptr<void, HandleDeleter>;

struct AcceleratorDeleter {
    void operator()(HACCEL h) const { if (h) DestroyAcceleratorTable(h); }
};
using UniqueAccelerators = std::unique_ptr<std::remove_pointer_t<HACCEL>, AcceleratorDeleter>;

// A memory DC for the span of one paint, with the bitmap selected back out at the end.
class MemoryDc {
public:
    MemoryDc(HDC like, HGDIOBJ object) : dc_(CreateCompatibleDC(like)), old_(SelectObject(dc_, object)) {}
    ~MemoryDc() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    operator HDC() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace win32ui
