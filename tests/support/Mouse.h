// Real mouse input for the window tests: where a window's client point lies
// on the screen, and a fixture base that lets go of every button before the
// windows are torn down, so a test that fails while a button is held leaves
// no capture behind for the next test.
#pragma once

#include "wndplatform.h"

#include <gtest/gtest.h>

namespace quillane::test {

// Where a window's client point lies on the screen.
inline POINT ScreenPoint(HWND hwnd, int x, int y)
{
    POINT pt{x, y};
    ::ClientToScreen(hwnd, &pt);
    return pt;
}

// Releases the left, right and middle buttons at a point off every test
// window; the window holding the capture still hears the release.
inline void ReleaseMouseButtons()
{
    for (UINT up : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP})
        quillane::wnd::InjectMouse(up, POINT{-500, -500});
}

// A fixture whose tests press buttons: releases them before Base tears down.
template <class Base>
class ReleasesButtons : public Base
{
protected:
    void TearDown() override
    {
        ReleaseMouseButtons();
        Base::TearDown();
    }
};

} // namespace quillane::test
