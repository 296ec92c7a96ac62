// HostWindow on Win32 (under Wine on an Xvfb display in the tests): an
// overlapped top-level window, input through SendInput,
// screenshots by BitBlt from the plug-in window's DC into a 32-bit DIB.
#include <windows.h>

#include <cstring>

#include "tests/support/host_window.h"

namespace qvtest {

namespace {
const char kClassName[] = "QuarnTestHostWindow";
// The outer corner of the window, title bar and border included, so the client area starts further
// in; moveTo() asks the system for the real offset.
constexpr int kScreenX = 60;
constexpr int kScreenY = 50;

// Child windows destroyed inside the host window (one host window at a time).
int destroyedChildren = 0;

// Windows sends WM_PARENTNOTIFY to the parent as a child goes away, with the event in the low word
// of wParam. The count goes up at once, but childrenDestroyed() shows it only after the next
// pump().
LRESULT CALLBACK hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_DESTROY) ++destroyedChildren;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Without a move flag the event carries no position: the button acts wherever the pointer is, so
// moveTo() has to come first.
void sendMouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof(INPUT));
}
}  // namespace

struct HostWindow::Native {
  HWND hwnd = nullptr;
};

HostWindow::HostWindow(int width, int height) : native_(new Native), width_(width), height_(height) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = hostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);  // fails harmlessly when a previous window registered it
  // WS_CLIPCHILDREN keeps the black background from being painted over the plug-in's child window.
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT outer{0, 0, width, height};
  // Grows the client rectangle by the border and title bar, which can make left and top negative,
  // hence the differences below: -8, -31, 408, 308 for a 400 x 300 client area gives a 416 x 339
  // window.
  AdjustWindowRect(&outer, style, FALSE);
  native_->hwnd = CreateWindowExA(0, kClassName, "editor host", style, kScreenX, kScreenY, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, wc.hInstance, nullptr);
  if (!native_->hwnd) {
    error_ = "no window (is DISPLAY set?)";
    return;
  }
  ShowWindow(native_->hwnd, SW_SHOWNORMAL);
  UpdateWindow(native_->hwnd);
  // SendInput delivers keys to the foreground window, so typing reaches the editor only if this
  // one is in front.
  SetForegroundWindow(native_->hwnd);
  pump();
}

HostWindow::~HostWindow() {
  if (native_->hwnd) {
    // Takes child windows that are still inside with it, and has to run on the thread that created
    // the window. The pump() after it dispatches what is left in the queue.
    DestroyWindow(native_->hwnd);
    pump();
  }
  delete native_;
}

bool HostWindow::isValid() const { return native_->hwnd != nullptr; }

void* HostWindow::parentHandle() const { return native_->hwnd; }

void HostWindow::pump() {
  MSG msg;
  // The null window handle takes messages for every window of this thread, the plug-in's included.
  // TranslateMessage turns key presses into the WM_CHAR messages that text input relies on.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Copied after the loop, so children destroyed while dispatching are already counted.
  childrenDestroyed_ = destroyedChildren;
}

int HostWindow::childCount() {
  int count = 0;
  if (!native_->hwnd) return 0;
  // Walks the direct children in Z order from the top one, hidden ones included.
  for (HWND child = GetWindow(native_->hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++count;
  return count;
}

int HostWindow::grandchildCount() {
  HWND child = native_->hwnd ? GetWindow(native_->hwnd, GW_CHILD) : nullptr;
  int count = 0;
  if (child)
    for (HWND inner = GetWindow(child, GW_CHILD); inner; inner = GetWindow(inner, GW_HWNDNEXT)) ++count;
  return count;
}

bool HostWindow::childShown(CPoint& size) {
  if (!native_->hwnd) return false;
  HWND child = GetWindow(native_->hwnd, GW_CHILD);
  RECT r;
  if (!child || !GetClientRect(child, &r)) return false;
  // The size is filled in even for a hidden child; only the return value tells whether it is
  // visible.
  size = CPoint(r.right - r.left, r.bottom - r.top);
  return IsWindowVisible(child) != FALSE;
}

void HostWindow::moveTo(long h, long v) {
  if (!native_->hwnd) return;
  POINT p{LONG(h), LONG(v)};
  ClientToScreen(native_->hwnd, &p);
  // An absolute move on the normalised 0..65535 desktop grid, as a mouse sends it.
  const int w = GetSystemMetrics(SM_CXSCREEN), hgt = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Rounded up so that the system's scaling back lands on the same pixel. With w = 1920 and x =
  // 100 the quotient is 3413.33: 3414 maps back to 100.02, pixel 100, while 3413 would give 99.99,
  // pixel 99. The LL suffix does the product in 64 bits.
  input.mi.dx = LONG((p.x * 65536LL + w - 1) / w);
  input.mi.dy = LONG((p.y * 65536LL + hgt - 1) / hgt);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(INPUT));
}

void HostWindow::pressLeft() { sendMouse(MOUSEEVENTF_LEFTDOWN); }

void HostWindow::releaseLeft() { sendMouse(MOUSEEVENTF_LEFTUP); }

void HostWindow::pressRight() { sendMouse(MOUSEEVENTF_RIGHTDOWN); }

void HostWindow::releaseRight() { sendMouse(MOUSEEVENTF_RIGHTUP); }

// Sends one edge only: the key stays down for later clicks and keys until a call with down =
// false.
void HostWindow::setModifier(Modifier key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key == Modifier::kShift ? VK_SHIFT : VK_CONTROL;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(INPUT));
}

namespace {
// Builds the whole stroke and sends it in one SendInput call, so that no other input can get in
// between. With Shift that is four events (Shift down, key down, key up, Shift up), without it
// two.
void tapKey(WORD key, bool withShift) {
  INPUT input[4] = {};
  int n = 0;
  for (INPUT& i : input) i.type = INPUT_KEYBOARD;
  if (withShift) input[n++].ki.wVk = VK_SHIFT;
  input[n++].ki.wVk = key;
  // n moves on only with the next line, because the key and its key-up flag belong to the same
  // entry.
  input[n].ki.wVk = key;
  input[n++].ki.dwFlags = KEYEVENTF_KEYUP;
  if (withShift) {
    input[n].ki.wVk = VK_SHIFT;
    input[n++].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(UINT(n), input, sizeof(INPUT));
}
}  // namespace

// The virtual key codes of letters and digits equal the ASCII codes of 'A'..'Z' and '0'..'9', so
// 'q' is sent as 'Q' without Shift. Characters outside the handled set are skipped without an
// error.
void HostWindow::typeText(const std::string& text) {
  for (char c : text) {
    // Virtual keys: 'A'..'Z' without Shift give lower-case characters.
    WORD key = 0;
    bool upper = false;
    if (c == '\n')
      key = VK_RETURN;
    else if (c == ' ')
      key = VK_SPACE;
    else if (c >= 'a' && c <= 'z')
      key = WORD('A' + (c - 'a'));
    else if (c >= 'A' && c <= 'Z')
      key = WORD(c), upper = true;
    else if (c >= '0' && c <= '9')
      key = WORD(c);
    else
      continue;
    tapKey(key, upper);
  }
}

void HostWindow::pressKey(Key key) {
  WORD vk = VK_RETURN;
  switch (key) {
    case Key::kReturn: vk = VK_RETURN; break;
    case Key::kEscape: vk = VK_ESCAPE; break;
    case Key::kBackSpace: vk = VK_BACK; break;
    case Key::kDelete: vk = VK_DELETE; break;
    case Key::kInsert: vk = VK_INSERT; break;
    case Key::kHome: vk = VK_HOME; break;
    case Key::kEnd: vk = VK_END; break;
    case Key::kLeft: vk = VK_LEFT; break;
    case Key::kRight: vk = VK_RIGHT; break;
    case Key::kUp: vk = VK_UP; break;
    case Key::kDown: vk = VK_DOWN; break;
  }
  tapKey(vk, false);
}

void HostWindow::wheel(int delta) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // A negative delta keeps its bit pattern as a DWORD: -120 becomes 0xFFFFFF88, which the system
  // reads as signed again. Parts of a notch go through unchanged.
  input.mi.mouseData = DWORD(delta);
  SendInput(1, &input, sizeof(INPUT));
}

void HostWindow::setClipboard(const std::string& text) {
  if (!native_->hwnd || !OpenClipboard(native_->hwnd)) return;
  // Emptying makes this window the clipboard's owner and has to come before new data is set.
  EmptyClipboard();
  // The clipboard wants movable global memory, and CF_TEXT ends at a zero byte, hence the extra
  // one.
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    // Once this succeeds the memory belongs to the system, so it is not freed here.
    SetClipboardData(CF_TEXT, memory);
  }
  CloseClipboard();
}

bool HostWindow::capture(PixelSurface& out) {
  if (!native_->hwnd) return false;
  // The plug-in draws into its own child window; the host's DC clips it away.
  HWND source = GetWindow(native_->hwnd, GW_CHILD);
  // Before the plug-in has opened a child window, the host window itself is captured.
  if (!source) source = native_->hwnd;
  HDC windowDc = GetDC(source);
  if (!windowDc) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  bool ok = false;
  if (dib && memoryDc && bits) {
    HGDIOBJ old = SelectObject(memoryDc, dib);
    ok = BitBlt(memoryDc, 0, 0, width_, height_, windowDc, 0, 0, SRCCOPY) != FALSE;
    // GDI may batch its calls; the copy has to be finished before bits is read directly.
    GdiFlush();
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memoryDc, old);
    if (ok) {
      // A 32-bit BGRX DIB has the surface's layout (0x00RRGGBB per pixel).
      out = PixelSurface(width_, height_);
      // Rows of 32-bit pixels need no padding, so one copy takes the whole image.
      std::memcpy(out.data(), bits, size_t(width_) * size_t(height_) * 4);
      // The fourth byte of a BGRX pixel has no defined content; clearing it lets equal colours
      // compare equal.
      for (long i = 0; i < long(width_) * height_; ++i) out.data()[i] &= 0x00ffffffu;
    }
  }
  if (memoryDc) DeleteDC(memoryDc);
  if (dib) DeleteObject(dib);
  // The DC goes back to the window it came from, which may be the child rather than the host.
  ReleaseDC(source, windowDc);
  return ok;
}

}  // namespace qvtest
