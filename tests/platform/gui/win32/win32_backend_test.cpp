// The Win32 back end under Wine (on a private Xvfb display): a frame opened in
// a parent window creates its child window, blits its surface there and
// receives mouse and keyboard messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gui/frame.h"
#include "platform/gui/text_edit.h"
#include "tests/support/gui_driver.h"

namespace {

constexpr CColor kBack{40, 90, 160, 255};
constexpr CColor kView{230, 200, 20, 255};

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

class Win32Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TestHostWindow";
    RegisterClassA(&wc);
    parent = CreateWindowExA(0, "TestHostWindow", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 440, 360, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_NE(parent, nullptr) << "no window (is DISPLAY set?)";
    pumpMessages();
    CBitmap* background = qvtest::makeFilled(400, 309, kBack);
    frame = new CFrame(CRect(0, 0, 400, 309), parent, nullptr);
    frame->setBackground(background);
    background->forget();
    view = new qvtest::CountingView(CRect(100, 100, 200, 150), kView);
    frame->addView(view);
  }
  void TearDown() override {
    delete frame;
    if (parent) DestroyWindow(parent);
    pumpMessages();
  }

  HWND child() const { return static_cast<HWND>(frame->getPlatformWindow()->getNativeHandle()); }

  // Runs the message loop and the frame's idle until `done`, at most ~5 s.
  bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      pumpMessages();
      frame->idle();
      if (done()) return true;
      Sleep(10);
    }
    return false;
  }

  CColor windowPixel(int h, int v) {
    HDC dc = GetDC(child());
    const COLORREF c = GetPixel(dc, h, v);
    ReleaseDC(child(), dc);
    return CColor{GetRValue(c), GetGValue(c), GetBValue(c), 255};
  }

  HWND parent = nullptr;
  CFrame* frame = nullptr;
  qvtest::CountingView* view = nullptr;
};

TEST_F(Win32Backend, OpensAChildWindowOfTheHostWindow) {
  ASSERT_TRUE(frame->isOpen());
  EXPECT_EQ(GetParent(child()), parent);
  RECT r;
  ASSERT_TRUE(GetClientRect(child(), &r));
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 309);
  EXPECT_TRUE(IsWindowVisible(child()));
}

TEST_F(Win32Backend, BlitsTheSurfaceIntoTheWindow) {
  EXPECT_TRUE(pumpUntil([&] { return windowPixel(10, 10) == kBack && windowPixel(150, 120) == kView; }));
  EXPECT_EQ(windowPixel(399, 308), kBack);
  view->color = kRedCColor;
  view->setDirty();
  EXPECT_TRUE(pumpUntil([&] { return windowPixel(150, 120) == kRedCColor; }));
}

TEST_F(Win32Backend, ClickArrivesWithTheMouseCaptured) {
  ASSERT_TRUE(frame->isOpen());
  PostMessageA(child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 120));
  ASSERT_TRUE(pumpUntil([&] { return view->presses == 1; }));
  EXPECT_EQ(view->lastWhere, CPoint(150, 120));
  EXPECT_EQ(view->lastButtons, kLButton);
  EXPECT_EQ(GetCapture(), child());
  PostMessageA(child(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(390, 300));
  PostMessageA(child(), WM_LBUTTONUP, 0, MAKELPARAM(390, 300));
  ASSERT_TRUE(pumpUntil([&] { return view->releases == 1; }));
  EXPECT_EQ(view->moves, 1);
  EXPECT_EQ(view->lastWhere, CPoint(390, 300));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Win32Backend, RealInputThroughSendInput) {
  ASSERT_TRUE(pumpUntil([&] { return windowPixel(150, 120) == kView; }));
  POINT p{150, 120};
  ClientToScreen(child(), &p);
  SetCursorPos(p.x, p.y);
  INPUT input[2] = {};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
  ASSERT_TRUE(pumpUntil([&] { return view->releases == 1; }));
  EXPECT_EQ(view->presses, 1);
  EXPECT_EQ(view->lastWhere, CPoint(150, 120));
  CPoint where;
  ASSERT_TRUE(frame->getCurrentLocation(where));
  EXPECT_EQ(where, CPoint(150, 120));
}

TEST_F(Win32Backend, DoubleClickMessageIsADoubleClick) {
  struct Probe : CControl {
    using CControl::CControl;
    void mouse(CDrawContext*, CPoint&, long) override { seen.push_back(isDoubleClick()); }
    std::vector<bool> seen;
  };
  auto* probe = new Probe(CRect(0, 0, 50, 50));
  frame->addView(probe);
  PostMessageA(child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageA(child(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  PostMessageA(child(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageA(child(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  ASSERT_TRUE(pumpUntil([&] { return probe->seen.size() == 2; }));
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
}

// The name field is edited in the system's EDIT control laid over it: the whole
// text selected at first, the keys going to the EDIT, Return taking its text,
// Escape dropping it, and the EDIT gone afterwards.
TEST_F(Win32Backend, TextFieldIsEditedInAnEditControl) {
  qvtest::RecordingListener listener;
  auto* field = new CTextEdit(CRect(20, 20, 120, 36), &listener, 43, "ab");
  frame->addView(field);
  struct Case {
    const char* name;
    bool escape;
    const char* expected;
  };
  for (const Case& c : {Case{"return", false, "abc"}, Case{"escape", true, "abc"}}) {
    SCOPED_TRACE(c.name);
    PostMessageA(child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 28));
    PostMessageA(child(), WM_LBUTTONUP, 0, MAKELPARAM(60, 28));
    ASSERT_TRUE(pumpUntil([&] { return field->isEditing(); }));
    EXPECT_TRUE(field->isNativeEdit());
    HWND edit = GetWindow(child(), GW_CHILD);
    ASSERT_NE(edit, nullptr);
    char className[16] = {};
    GetClassNameA(edit, className, sizeof className);
    EXPECT_STREQ(className, "Edit");
    RECT r{};
    GetWindowRect(edit, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(child(), &topLeft);
    EXPECT_EQ(topLeft.x, 21);  // inside the field's frame
    EXPECT_EQ(topLeft.y, 21);
    DWORD start = 99, end = 99;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);  // all of it selected: typing replaces it
    EXPECT_EQ(end, DWORD(std::strlen(field->getText())));
    PostMessageA(edit, WM_KEYDOWN, VK_END, 0);
    PostMessageA(edit, WM_CHAR, c.escape ? 'z' : 'c', 0);
    PostMessageA(edit, WM_KEYDOWN, c.escape ? VK_ESCAPE : VK_RETURN, 0);
    ASSERT_TRUE(pumpUntil([&] { return !field->isEditing(); }));
    EXPECT_STREQ(field->getText(), c.expected);
    EXPECT_EQ(GetWindow(child(), GW_CHILD), nullptr);
  }
  EXPECT_EQ(listener.count(qvtest::ListenerCall::kValueChanged), 1);
}

TEST(Win32BackendWithoutParent, NoWindowNoCrash) {
  CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
  EXPECT_FALSE(frame->isOpen());
  frame->idle();
  delete frame;
}

}  // namespace
