// Win32 back end: a child window of the host's HWND. Painting blits the frame's
// surface with SetDIBitsToDevice; mouse messages arrive through the host's
// message loop, with the mouse captured (SetCapture) for the length of a
// gesture; keyboard messages reach the window while it has the focus.
#include <windows.h>

#include <cstdint>

#include "platform/gui/gui_constants.h"
#include "platform/gui/pixel_surface.h"
#include "platform/gui/platform_window.h"

namespace {

const char kClassName[] = "QuarnVelmoorPanel";
int liveWindows = 0;  // GUI thread only

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&thisModule), &module);
  return module;
}

long flagsFrom(WPARAM keys) {
  long flags = 0;
  if (keys & MK_LBUTTON) flags |= kLButton;
  if (keys & MK_MBUTTON) flags |= kMButton;
  if (keys & MK_RBUTTON) flags |= kRButton;
  if (keys & MK_SHIFT) flags |= kShift;
  if (keys & MK_CONTROL) flags |= kControl;
  if (GetKeyState(VK_MENU) < 0) flags |= kAlt;
  return flags;
}

CPoint pointFrom(LPARAM lParam) {
  return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

class Win32Window : public IPlatformWindow {
 public:
  Win32Window(void* parent, const PixelSurface& surface, IPlatformWindowEvents& events)
      : surface(surface), events(events) {
    if (!parent || !surface.isValid()) return;
    HINSTANCE instance = thisModule();
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExA(instance, kClassName, &existing)) {
      WNDCLASSEXA wc{};
      wc.cbSize = sizeof wc;
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = &Win32Window::windowProc;
      wc.hInstance = instance;
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      wc.lpszClassName = kClassName;
      if (!RegisterClassExA(&wc)) return;
    }
    hwnd = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, int(surface.getWidth()),
                           int(surface.getHeight()), static_cast<HWND>(parent), nullptr, instance, this);
    if (hwnd) ++liveWindows;
  }

  ~Win32Window() override {
    if (!hwnd) return;
    if (GetCapture() == hwnd) ReleaseCapture();
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
    // The class points into this module: unregister it when no window uses it.
    if (--liveWindows == 0) UnregisterClassA(kClassName, thisModule());
  }

  bool isValid() const override { return hwnd != nullptr; }

  void invalidate(const CRect& area) override {
    if (!hwnd) return;
    RECT r{LONG(area.left), LONG(area.top), LONG(area.right), LONG(area.bottom)};
    InvalidateRect(hwnd, &r, FALSE);
    UpdateWindow(hwnd);
  }

  bool getMousePosition(CPoint& where) override {
    POINT p;
    if (!hwnd || !GetCursorPos(&p) || !ScreenToClient(hwnd, &p)) return false;
    where = CPoint(p.x, p.y);
    return true;
  }

  long getMouseButtons() override {
    long flags = 0;
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) & 0x8000) flags |= kLButton;
    if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) & 0x8000) flags |= kRButton;
    if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) flags |= kMButton;
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) flags |= kShift;
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) flags |= kControl;
    if (GetAsyncKeyState(VK_MENU) & 0x8000) flags |= kAlt;
    return flags;
  }

  void setMouseCapture(bool capture) override {
    if (!hwnd) return;
    capturing = capture;
    if (capture)
      SetCapture(hwnd);
    else if (GetCapture() == hwnd)
      ReleaseCapture();
  }

  void takeKeyboardFocus() override {
    if (hwnd) SetFocus(hwnd);
  }

  // The host's message loop delivers the messages.
  void processEvents() override {}

  void* getNativeHandle() const override { return hwnd; }

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self) {
      LRESULT result = 0;
      if (self->handle(message, wParam, lParam, result)) return result;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
      case WM_ERASEBKGND:
        result = 1;
        return true;
      case WM_PAINT: {
        events.platformOnPaint();
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        blit(dc);
        EndPaint(hwnd, &ps);
        return true;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        events.platformOnMouseDown(pointFrom(lParam), flagsFrom(wParam), false);
        return true;
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDBLCLK:
        events.platformOnMouseDown(pointFrom(lParam), flagsFrom(wParam), true);
        return true;
      case WM_MOUSEMOVE:
        events.platformOnMouseMoved(pointFrom(lParam), flagsFrom(wParam));
        return true;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        events.platformOnMouseUp(pointFrom(lParam), flagsFrom(wParam));
        return true;
      case WM_CAPTURECHANGED:
        if (capturing && reinterpret_cast<HWND>(lParam) != hwnd) {
          capturing = false;
          events.platformOnCaptureLost();
        }
        return true;
      case WM_GETDLGCODE:
        result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return true;
      case WM_KEYDOWN: {
        VstKeyCode key{0, 0, 0};
        switch (wParam) {
          case VK_RETURN: key.virt = kVKeyReturn; break;
          case VK_ESCAPE: key.virt = kVKeyEscape; break;
          case VK_BACK: key.virt = kVKeyBack; break;
          case VK_DELETE: key.virt = kVKeyDelete; break;
          case VK_TAB: key.virt = kVKeyTab; break;
          case VK_LEFT: key.virt = kVKeyLeft; break;
          case VK_RIGHT: key.virt = kVKeyRight; break;
          case VK_HOME: key.virt = kVKeyHome; break;
          case VK_END: key.virt = kVKeyEnd; break;
          default: return false;
        }
        events.platformOnKeyDown(key);
        return true;
      }
      case WM_CHAR: {
        const unsigned char c = static_cast<unsigned char>(wParam);
        if (c < 32 || c == 127) return true;  // handled as WM_KEYDOWN
        VstKeyCode key{c, 0, 0};
        events.platformOnKeyDown(key);
        return true;
      }
      default:
        return false;
    }
  }

  void blit(HDC dc) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = LONG(surface.getWidth());
    info.bmiHeader.biHeight = -LONG(surface.getHeight());  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, DWORD(surface.getWidth()), DWORD(surface.getHeight()), 0, 0, 0,
                      UINT(surface.getHeight()), surface.data(), &info, DIB_RGB_COLORS);
  }

  const PixelSurface& surface;
  IPlatformWindowEvents& events;
  HWND hwnd = nullptr;
  bool capturing = false;
};

}  // namespace

std::unique_ptr<IPlatformWindow> createPlatformWindow(void* parent, const PixelSurface& surface,
                                                      IPlatformWindowEvents& events) {
  return std::make_unique<Win32Window>(parent, surface, events);
}

double queryScreenScale(void* parent) {
  // GetDpiForWindow exists from Windows 10 1607 on: looked up, so that the
  // module still loads on older systems, which answer with the screen's DPI.
  using DpiForWindow = UINT(WINAPI*)(HWND);
  UINT dpi = 0;
  if (HMODULE user32 = GetModuleHandleA("user32.dll")) {
    if (FARPROC found = GetProcAddress(user32, "GetDpiForWindow")) {
      auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(found));
      if (parent) dpi = dpiForWindow(static_cast<HWND>(parent));
    }
  }
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    if (screen) {
      dpi = UINT(GetDeviceCaps(screen, LOGPIXELSX));
      ReleaseDC(nullptr, screen);
    }
  }
  return dpi > 0 ? double(dpi) / 96.0 : 0.0;
}
