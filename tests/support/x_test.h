// The few Xlib and XTest entry points windowed whole runs need to press keys and move the
// pointer, looked up at run time so the tests build without the X development headers.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <thread>

#include "process.h"

namespace zbtest {

struct XTest {
    using OpenFn = void* (*)(const char*);
    using CloseFn = int (*)(void*);
    using KeysymFn = unsigned long (*)(const char*);
    using KeycodeFn = unsigned char (*)(void*, unsigned long);
    using FakeKeyFn = int (*)(void*, unsigned int, int, unsigned long);
    using FakeMotionFn = int (*)(void*, int, int, int, unsigned long);
    using FlushFn = int (*)(void*);

    void* X11 = dlopen("libX11.so.6", RTLD_NOW);
    void* Xtst = dlopen("libXtst.so.6", RTLD_NOW);
    OpenFn Open = nullptr;
    CloseFn Close = nullptr;
    KeysymFn StringToKeysym = nullptr;
    KeycodeFn KeysymToKeycode = nullptr;
    FakeKeyFn FakeKey = nullptr;
    FakeMotionFn FakeMotion = nullptr;
    FlushFn Flush = nullptr;

    XTest() {
        if (!X11 || !Xtst) return;
        Open = reinterpret_cast<OpenFn>(dlsym(X11, "XOpenDisplay"));
        Close = reinterpret_cast<CloseFn>(dlsym(X11, "XCloseDisplay"));
        StringToKeysym = reinterpret_cast<KeysymFn>(dlsym(X11, "XStringToKeysym"));
        KeysymToKeycode = reinterpret_cast<KeycodeFn>(dlsym(X11, "XKeysymToKeycode"));
        Flush = reinterpret_cast<FlushFn>(dlsym(X11, "XFlush"));
        FakeKey = reinterpret_cast<FakeKeyFn>(dlsym(Xtst, "XTestFakeKeyEvent"));
        FakeMotion = reinterpret_cast<FakeMotionFn>(dlsym(Xtst, "XTestFakeMotionEvent"));
    }
    bool Ready() const { return Open && Close && StringToKeysym && KeysymToKeycode && Flush && FakeKey && FakeMotion; }
    // Presses (Down) or releases the key named by its X key symbol name.
    void Key(void* Display, const char* Name, bool Down) {
        FakeKey(Display, KeysymToKeycode(Display, StringToKeysym(Name)), Down ? 1 : 0, 0);
        Flush(Display);
    }
    void Hold(void* Display, const char* Name, std::chrono::milliseconds For) {
        Key(Display, Name, true);
        std::this_thread::sleep_for(For);
        Key(Display, Name, false);
    }
    void Tap(void* Display, const char* Name) {
        using namespace std::chrono_literals;
        Hold(Display, Name, 150ms);
        std::this_thread::sleep_for(150ms);
    }
    // Puts the pointer at (X, Y), over the window, so that the keys go to it.
    void Point(void* Display, int X, int Y) {
        FakeMotion(Display, -1, X, Y, 0);
        Flush(Display);
    }
    // Asks the game to quit (Escape) and confirms it ("y"), again after Pause while the engine
    // still runs, five times at most.
    void Quit(void* Display, BackgroundProcess& Engine, std::chrono::milliseconds Pause) {
        for (int Try = 0; Try < 5 && Engine.Running(); ++Try) {
            Tap(Display, "Escape");
            Tap(Display, "y");
            std::this_thread::sleep_for(Pause);
        }
    }
};

}  // namespace zbtest
