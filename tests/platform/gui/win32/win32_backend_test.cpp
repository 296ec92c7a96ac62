// The Win32 back end under Wine (on a private Xvfb display): a frame opened in
// a parent window creates its child window, blits its surface there and
// receives mouse and keyboard messages. The cases every back end shares are in
// backend_contract.h.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/frame.h"
#include "platform/gui/platform_window.h"
#include "platform/gui/text_edit.h"
#include "tests/platform/gui/backend_contract.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::BackendPanel;

LRESULT CALLBACK hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

HWND windowOf(void* handle) { return static_cast<HWND>(handle); }

// A host window of our own; real mouse input through SendInput, keys as the
// messages a focused window receives.
class Win32System : public qvtest::BackendWindowSystem {
 public:
  Win32System() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TestHostWindow";
    RegisterClassA(&wc);
    parent = CreateWindowExA(0, "TestHostWindow", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 440, 360, nullptr,
                             nullptr, wc.hInstance, nullptr);
    pumpMessages();
  }
  ~Win32System() override {
    if (parent) DestroyWindow(parent);
    pumpMessages();
  }

  void* hostWindow() const override { return parent; }
  void pump() override { pumpMessages(); }
  void makeRoom(int width, int height) override {
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(parent, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    pumpMessages();
  }

  void* parentOf(void* window) override { return GetParent(windowOf(window)); }
  bool clientSize(void* window, int& width, int& height) override {
    RECT r;
    if (!GetClientRect(windowOf(window), &r)) return false;
    width = int(r.right - r.left);
    height = int(r.bottom - r.top);
    return true;
  }
  bool isShown(void* window) override { return IsWindowVisible(windowOf(window)); }
  CColor pixel(void* window, int h, int v) override {
    HDC dc = GetDC(windowOf(window));
    const COLORREF c = GetPixel(dc, h, v);
    ReleaseDC(windowOf(window), dc);
    return CColor{GetRValue(c), GetGValue(c), GetBValue(c), 255};
  }
  void* keyboardFocus() override { return GetFocus(); }
  void click(void* window, int h, int v) override {
    POINT p{h, v};
    ClientToScreen(windowOf(window), &p);
    SetCursorPos(p.x, p.y);
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    EXPECT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
  }
  void typeCharacter(void* window, char c) override { PostMessageA(windowOf(window), WM_CHAR, WPARAM(c), 0); }
  void typeReturn(void* window) override { PostMessageA(windowOf(window), WM_KEYDOWN, VK_RETURN, 0); }

  HWND parent = nullptr;
};

std::unique_ptr<BackendPanel> openPanel() {
  auto system = std::make_unique<Win32System>();
  const bool ready = system->hostWindow() != nullptr;
  auto panel = std::make_unique<BackendPanel>(std::move(system));
  EXPECT_TRUE(ready) << "no window (is DISPLAY set?)";
  return ready ? std::move(panel) : nullptr;
}

class Win32Contract : public testing::TestWithParam<qvtest::BackendCase> {};

TEST_P(Win32Contract, Holds) {
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  GetParam().run(*panel);
}

INSTANTIATE_TEST_SUITE_P(Win32Backend, Win32Contract, testing::ValuesIn(qvtest::kBackendContract),
                         qvtest::backendCaseName);

TEST(Win32Backend, ClickArrivesWithTheMouseCaptured) {
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->frame->isOpen());
  HWND child = windowOf(panel->child());
  PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 120));
  ASSERT_TRUE(panel->pumpUntil([&] { return panel->view->presses == 1; }));
  EXPECT_EQ(panel->view->lastWhere, CPoint(150, 120));
  EXPECT_EQ(panel->view->lastButtons, kLButton);
  EXPECT_EQ(GetCapture(), child);
  PostMessageA(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(390, 300));
  PostMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(390, 300));
  ASSERT_TRUE(panel->pumpUntil([&] { return panel->view->releases == 1; }));
  EXPECT_EQ(panel->view->moves, 1);
  EXPECT_EQ(panel->view->lastWhere, CPoint(390, 300));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Win32Backend, DoubleClickMessageIsADoubleClick) {
  struct Probe : CControl {
    using CControl::CControl;
    void mouse(CDrawContext*, CPoint&, long) override { seen.push_back(isDoubleClick()); }
    std::vector<bool> seen;
  };
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  auto* probe = new Probe(CRect(0, 0, 50, 50));
  panel->frame->addView(probe);
  HWND child = windowOf(panel->child());
  PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  PostMessageA(child, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  ASSERT_TRUE(panel->pumpUntil([&] { return probe->seen.size() == 2; }));
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
}

// The desktop's scale for a panel about to open: the DPI of the host window's
// monitor (GetDpiForWindow, found at run time) agrees with the screen's, and a
// panel asked before it knows its parent gets the screen's.
TEST(Win32Backend, ScreenScaleIsTheMonitorsDpiOver96) {
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  ASSERT_GT(dpi, 0);
  EXPECT_DOUBLE_EQ(queryScreenScale(panel->system->hostWindow()), dpi / 96.0);
  EXPECT_DOUBLE_EQ(queryScreenScale(nullptr), dpi / 96.0);
}

}  // namespace

namespace {

// The name field is edited in the system's EDIT control laid over it: the whole
// text selected at first, the keys going to the EDIT, Return taking its text,
// Escape dropping it, and the EDIT gone afterwards.
TEST(Win32Backend, TextFieldIsEditedInAnEditControl) {
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  HWND child = windowOf(panel->child());
  qvtest::RecordingListener listener;
  auto* field = new CTextEdit(CRect(20, 20, 120, 36), &listener, 43, "ab");
  panel->frame->addView(field);
  struct Case {
    const char* name;
    bool escape;
    const char* expected;
  };
  for (const Case& c : {Case{"return", false, "abc"}, Case{"escape", true, "abc"}}) {
    SCOPED_TRACE(c.name);
    PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 28));
    PostMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(60, 28));
    ASSERT_TRUE(panel->pumpUntil([&] { return field->isEditing(); }));
    EXPECT_TRUE(field->isNativeEdit());
    HWND edit = GetWindow(child, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    char className[16] = {};
    GetClassNameA(edit, className, sizeof className);
    EXPECT_STREQ(className, "Edit");
    RECT r{};
    GetWindowRect(edit, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(child, &topLeft);
    EXPECT_EQ(topLeft.x, 21);  // inside the field's frame
    EXPECT_EQ(topLeft.y, 21);
    DWORD start = 99, end = 99;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);  // all of it selected: typing replaces it
    EXPECT_EQ(end, DWORD(std::strlen(field->getText())));
    PostMessageA(edit, WM_KEYDOWN, VK_END, 0);
    PostMessageA(edit, WM_CHAR, c.escape ? 'z' : 'c', 0);
    PostMessageA(edit, WM_KEYDOWN, c.escape ? VK_ESCAPE : VK_RETURN, 0);
    ASSERT_TRUE(panel->pumpUntil([&] { return !field->isEditing(); }));
    EXPECT_STREQ(field->getText(), c.expected);
    EXPECT_EQ(GetWindow(child, GW_CHILD), nullptr);
  }
  EXPECT_EQ(listener.count(qvtest::ListenerCall::kValueChanged), 1);
}

}  // namespace
