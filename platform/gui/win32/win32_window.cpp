// Win32 back end: a child window of the host's HWND. Painting blits the frame's
// surface with SetDIBitsToDevice; mouse messages arrive through the host's
// message loop, with the mouse captured (SetCapture) for the length of a
// gesture; keyboard messages reach the window while it has the focus. The wheel
// arrives in steps of WHEEL_DELTA or, from touchpads, in smaller ones that add up
// to whole notches. Text is edited in a system EDIT control laid over the field.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/gui/gui_constants.h"
#include "platform/gui/pixel_surface.h"
#include "platform/gui/platform_window.h"

namespace {

// Registered once per module and shared by its panels: the constructor looks the name up before
// registering it, and the destructor that brings liveWindows to 0 unregisters it.
const char kClassName[] = "QuarnVelmoorPanel";
int liveWindows = 0;  // GUI thread only
// Posted to the panel by its EDIT control when that loses the focus: the edit
// ends (accepted) once the focus change is through. wParam: the edit's number.
constexpr UINT kEndEditMessage = WM_APP + 0x51;

// The module that holds this code, found from the address of a function in it;
// GetModuleHandle(nullptr) would give the host's executable instead. The reference count stays as
// it was, so the caller has nothing to free. The window class must be registered, looked up and
// unregistered with this same handle.
HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&thisModule), &module);
  return module;
}

// Button and modifier flags from the key state a mouse message carries. That state has no bit for
// Alt, so Alt is asked of GetKeyState, which answers for the moment of the message being handled,
// not for the present.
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

unsigned char keyModifiers() {
  unsigned char m = 0;
  if (GetKeyState(VK_SHIFT) < 0) m |= kModifierShift;
  if (GetKeyState(VK_CONTROL) < 0) m |= kModifierControl;
  if (GetKeyState(VK_MENU) < 0) m |= kModifierAlternate;
  return m;
}

// Returns 0 for a key without a virtual code here. WM_KEYDOWN then either makes a letter of it
// (with Control) or leaves it to the WM_CHAR that follows.
unsigned char virtualKeyOf(WPARAM vk) {
  switch (vk) {
    case VK_RETURN: return kVKeyReturn;
    case VK_ESCAPE: return kVKeyEscape;
    case VK_BACK: return kVKeyBack;
    case VK_DELETE: return kVKeyDelete;
    case VK_INSERT: return kVKeyInsert;
    case VK_TAB: return kVKeyTab;
    case VK_LEFT: return kVKeyLeft;
    case VK_RIGHT: return kVKeyRight;
    case VK_UP: return kVKeyUp;
    case VK_DOWN: return kVKeyDown;
    case VK_HOME: return kVKeyHome;
    case VK_END: return kVKeyEnd;
    default: return 0;
  }
}

// The way back, for keys the host hands to nativeTextEditKey. Only keys that edit or move within
// one line are here; Tab, Up and Down give 0, so the EDIT control does not take them.
WPARAM windowsKeyOf(unsigned char virt) {
  switch (virt) {
    case kVKeyBack: return VK_BACK;
    case kVKeyDelete: return VK_DELETE;
    case kVKeyInsert: return VK_INSERT;
    case kVKeyLeft: return VK_LEFT;
    case kVKeyRight: return VK_RIGHT;
    case kVKeyHome: return VK_HOME;
    case kVKeyEnd: return VK_END;
    default: return 0;
  }
}

// The coordinates are signed 16-bit values: with the mouse captured, the pointer can be left of or
// above the window. A low word of 0xFFFB must become -5, not 65531.
CPoint pointFrom(LPARAM lParam) {
  return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

// The panel's window and, while a text is edited, the EDIT control on top of it. windowProc passes
// messages to handle, which turns them into calls on events; editWindowProc sees the EDIT's
// messages first. surface and events are held by reference and must outlive this object.
class Win32Window : public IPlatformWindow {
 public:
  // A failure at any step leaves hwnd null. The object still exists then, isValid() is false and
  // the other methods do nothing, so the creator has to ask isValid().
  Win32Window(void* parent, const PixelSurface& surface, IPlatformWindowEvents& events)
      : surface(surface), events(events) {
    if (!parent || !surface.isValid()) return;
    HINSTANCE instance = thisModule();
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExA(instance, kClassName, &existing)) {
      WNDCLASSEXA wc{};
      wc.cbSize = sizeof wc;
      // Without CS_DBLCLKS Windows sends no WM_xBUTTONDBLCLK messages, and handle would report the
      // second press of a double click as a plain one.
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = &Win32Window::windowProc;
      wc.hInstance = instance;
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      wc.lpszClassName = kClassName;
      if (!RegisterClassExA(&wc)) return;
    }
    // `this` travels as the creation parameter and is stored by windowProc at WM_NCCREATE.
    // WS_CLIPCHILDREN keeps blit, which sends the whole frame, from painting over the EDIT
    // control.
    hwnd = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                           int(surface.getWidth()),
                           int(surface.getHeight()), static_cast<HWND>(parent), nullptr, instance, this);
    if (hwnd) ++liveWindows;
  }

  ~Win32Window() override {
    if (!hwnd) return;
    // This order matters: the EDIT control goes while the panel can still take the focus back, and
    // the object pointer is cleared before DestroyWindow, so that messages sent during the
    // destruction go to DefWindowProcA and not to a half-destroyed object.
    editClient = nullptr;  // the toolkit side is going away: no one to tell
    closeEdit();
    if (GetCapture() == hwnd) ReleaseCapture();
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
    // The class points into this module: unregister it when no window uses it.
    if (--liveWindows == 0) UnregisterClassA(kClassName, thisModule());
  }

  bool isValid() const override { return hwnd != nullptr; }

  // UpdateWindow sends WM_PAINT at once instead of waiting for the queue to run empty, so the area
  // is on the screen when this returns. FALSE: no background erase, since the blit covers it.
  void invalidate(const CRect& area) override {
    if (!hwnd) return;
    RECT r{LONG(area.left), LONG(area.top), LONG(area.right), LONG(area.bottom)};
    InvalidateRect(hwnd, &r, FALSE);
    UpdateWindow(hwnd);
  }

  // Sizes of zero or less are ignored. blit reads the surface's size at each paint, so the surface
  // must already have its new size when this is called: the repaint happens before it returns.
  void resize(long width, long height) override {
    if (!hwnd || width <= 0 || height <= 0) return;
    // The same child window, at the new size where it is.
    SetWindowPos(hwnd, nullptr, 0, 0, int(width), int(height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }

  // In client coordinates, which may lie outside the window. On failure `where` keeps its value.
  bool getMousePosition(CPoint& where) override {
    POINT p;
    if (!hwnd || !GetCursorPos(&p) || !ScreenToClient(hwnd, &p)) return false;
    where = CPoint(p.x, p.y);
    return true;
  }

  long getMouseButtons() override {
    long flags = 0;
    // GetAsyncKeyState reports the physical buttons, while mouse messages carry the logical ones.
    // With the buttons swapped, the left flag therefore comes from VK_RBUTTON, so that both
    // sources agree.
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
    // Set before the call: ReleaseCapture sends WM_CAPTURECHANGED at once, and with the flag
    // already false, handle does not report our own release as a lost capture.
    capturing = capture;
    if (capture)
      SetCapture(hwnd);
    else if (GetCapture() == hwnd)
      ReleaseCapture();
  }

  void takeKeyboardFocus() override {
    if (!hwnd) return;
    HWND before = SetFocus(hwnd);
    // If the focus came from our own EDIT control, the window remembered earlier stays the one to
    // hand back to.
    if (before != hwnd && !IsChild(hwnd, before)) previousFocus = before;
  }

  void releaseKeyboardFocus() override {
    if (!hwnd) return;
    // Copied and cleared first, as SetFocus below sends WM_KILLFOCUS to the window that loses the
    // focus before it returns.
    HWND back = previousFocus;
    previousFocus = nullptr;
    HWND now = GetFocus();
    // The focus is handed back only if it is still ours, or nobody's on this thread. If the user
    // has moved it to another window meanwhile, it stays there.
    if (back && IsWindow(back) && (now == hwnd || IsChild(hwnd, now) || now == nullptr)) SetFocus(back);
  }

  void setClipboardText(const std::string& text) override {
    if (!hwnd || !OpenClipboard(hwnd)) return;
    EmptyClipboard();
    // The clipboard wants movable memory, and CF_TEXT a terminating zero, hence the extra byte.
    // Once SetClipboardData succeeds the system owns the block; it is freed here only when that
    // call or the lock fails.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
      if (void* p = GlobalLock(memory)) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
      } else {
        GlobalFree(memory);
      }
    }
    CloseClipboard();
  }

  void requestClipboardText(std::function<void(const std::string&)> deliver) override {
    if (!hwnd || !deliver || !OpenClipboard(hwnd)) return;
    std::string text;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(GlobalLock(data))) {
        // The block comes from another program and may lack its terminating zero: the search for
        // it stops at the size of the block.
        text.assign(p, strnlen(p, GlobalSize(data)));
        found = true;
        GlobalUnlock(data);
      }
    }
    // Closed before the text is delivered, so that the receiver can open the clipboard itself.
    // Without text on the clipboard deliver is not called; an empty text is delivered.
    CloseClipboard();
    if (found) deliver(text);
  }

  // Lays an EDIT control over the field, hooks its messages and gives it the focus. The client
  // hears of the end through finishEdit, whichever way the edit ends there. False means that no
  // control was opened.
  bool beginNativeTextEdit(const NativeTextEditRequest& request, INativeTextEditClient* client) override {
    if (!hwnd || !client) return false;
    closeEdit();
    const CRect& a = request.area;
    // One pixel smaller than the field on each side, which leaves the field's border visible: a
    // field from 10 to 110 gets a control from 11 to 109, 98 wide.
    edit = CreateWindowExA(0, "EDIT", request.text.c_str(), WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL,
                           int(a.left + 1), int(a.top + 1), int(a.width() - 2), int(a.height() - 2), hwnd, nullptr,
                           thisModule(), nullptr);
    if (!edit) return false;
    // A new number for each edit: a kEndEditMessage still in the queue from an earlier one no
    // longer matches.
    ++editNumber;
    editClient = client;
    // A negative height asks for the character height in pixels, without the internal leading that
    // a positive one would include.
    font = CreateFontA(-int(request.fontPixelSize), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    editBrush = CreateSolidBrush(RGB(request.back.red, request.back.green, request.back.blue));
    editInk = RGB(request.ink.red, request.ink.green, request.ink.blue);
    editBack = RGB(request.back.red, request.back.green, request.back.blue);
    if (font) SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
    SendMessageA(edit, EM_LIMITTEXT, WPARAM(request.maxLength), 0);
    // The object pointer has to be in place before the procedure is replaced, because
    // editWindowProc finds the object through it.
    SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::editWindowProc)));
    // The whole text starts selected, so the first character typed replaces it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return true;
  }

  void endNativeTextEdit(bool accept) override { finishEdit(accept); }

  // Keys that the host passes on itself instead of leaving them to the message loop. They are
  // turned into the messages the EDIT control understands. True means the key was used up; false
  // leaves it to the caller.
  bool nativeTextEditKey(const VstKeyCode& key) override {
    if (!edit) return false;
    const bool control = key.modifier & (kModifierControl | kModifierCommand);
    if (key.virt == kVKeyReturn || key.virt == kVKeyEnter || key.virt == kVKeyEscape) {
      finishEdit(key.virt != kVKeyEscape);
      return true;
    }
    if (key.virt == kVKeySpace) {
      SendMessageA(edit, WM_CHAR, ' ', 0);
      return true;
    }
    if (const WPARAM vk = windowsKeyOf(key.virt)) {
      // An EDIT control deletes backwards on the character, not on the key press; Delete and the
      // arrows work on WM_KEYDOWN.
      if (vk == VK_BACK) {
        SendMessageA(edit, WM_CHAR, VK_BACK, 0);
      } else if (vk == VK_INSERT && (key.modifier & kModifierShift)) {
        SendMessageA(edit, WM_PASTE, 0, 0);
      } else if (vk == VK_INSERT && control) {
        SendMessageA(edit, WM_COPY, 0, 0);
      } else if (vk == VK_DELETE && (key.modifier & kModifierShift)) {
        SendMessageA(edit, WM_CUT, 0, 0);
      } else {
        // Shift-selection through the EDIT's own key handling needs the key
        // state; the host's key carries it in its modifiers instead.
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        SendMessageA(edit, WM_KEYDOWN, vk, 0);
        if (key.modifier & kModifierShift) {
          DWORD caret = 0, unused = 0;
          SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), reinterpret_cast<LPARAM>(&unused));
          const DWORD anchor = (caret == start || caret == end) ? (caret == start ? end : start) : start;
          SendMessageA(edit, EM_SETSEL, anchor, caret);
        }
      }
      return true;
    }
    // A virtual key without a use in the field, such as Tab or Up, is not looked at as a
    // character.
    if (key.virt) return false;
    const VstInt32 c = key.character;
    // Editing keys sent as their control characters.
    switch (c) {
      case '\r':
      case '\n': finishEdit(true); return true;
      case 27: finishEdit(false); return true;
      case 8: SendMessageA(edit, WM_CHAR, VK_BACK, 0); return true;
      case 127: SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0); return true;
      default: break;
    }
    // Comes before the plain characters: Control+B must go back to the caller as unused and not
    // type a "b".
    if (control) {
      switch (c) {
        case 'a': case 'A': SendMessageA(edit, EM_SETSEL, 0, -1); return true;
        case 'c': case 'C': SendMessageA(edit, WM_COPY, 0, 0); return true;
        case 'x': case 'X': SendMessageA(edit, WM_CUT, 0, 0); return true;
        case 'v': case 'V': SendMessageA(edit, WM_PASTE, 0, 0); return true;
        default: return false;
      }
    }
    // Printable Latin-1 only: control characters, 127 and codes from 256 up are refused.
    if (c >= 32 && c < 256 && c != 127) {
      SendMessageA(edit, WM_CHAR, WPARAM(c), 0);
      return true;
    }
    return false;
  }

  // The host's message loop delivers the messages.
  void processEvents() override {}

  void* getNativeHandle() const override { return hwnd; }

 private:
  // Messages that arrive before WM_NCCREATE, or after the destructor has cleared the pointer, find
  // no object and get the default handling.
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

  // The EDIT control's messages, before its own handling.
  static LRESULT CALLBACK editWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self || !self->editProc) return DefWindowProcA(window, message, wParam, lParam);
    // Read before the switch. finishEdit can destroy this very window from inside its own
    // procedure, so that path returns at once, without passing the message on.
    WNDPROC base = self->editProc;
    // closeEdit clears `edit` before it moves the focus and destroys the control. The messages
    // this causes fail the test and go straight to the control's own procedure, so our own closing
    // posts no kEndEditMessage.
    if (window == self->edit) {
      switch (message) {
        // Asks a host that runs its messages through IsDialogMessage to leave Return, Escape and
        // Tab to the control.
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProcA(base, window, message, wParam, lParam);
        case WM_KEYDOWN:
          if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            self->finishEdit(wParam == VK_RETURN);
            return 0;
          }
          break;
        case WM_CHAR:
          if (wParam == '\r' || wParam == 27 || wParam == '\n') return 0;  // no beep: handled as keys
          // Control+A arrives as character 1; the control is told to select everything instead.
          if (wParam == 1) {  // Control+A
            SendMessageA(window, EM_SETSEL, 0, -1);
            return 0;
          }
          break;
        case WM_KILLFOCUS:
          // The focus went elsewhere: the edit is taken once that is through.
          PostMessageA(self->hwnd, kEndEditMessage, WPARAM(self->editNumber), 0);
          break;
        default: break;
      }
    }
    return CallWindowProcA(base, window, message, wParam, lParam);
  }

  // Ends the open EDIT control and tells the client, with its text.
  void finishEdit(bool accept) {
    if (!edit) return;
    char buffer[1024] = {};
    GetWindowTextA(edit, buffer, int(sizeof buffer));
    INativeTextEditClient* client = editClient;
    editClient = nullptr;
    closeEdit();
    if (client) client->nativeTextEditEnded(buffer, accept);
  }

  // Closes without telling the client; finishEdit does that. Harmless when nothing is open.
  void closeEdit() {
    if (edit) {
      HWND old = edit;
      edit = nullptr;
      // Keys go back to the panel rather than nowhere.
      if (GetFocus() == old) SetFocus(hwnd);
      DestroyWindow(old);
    }
    // Only after the control is destroyed: it draws with the font and the brush until then, and
    // does not own them.
    if (font) DeleteObject(font);
    if (editBrush) DeleteObject(editBrush);
    font = nullptr;
    editBrush = nullptr;
  }

  // True: the message is dealt with and windowProc returns `result`, which is 0 unless set here.
  // False: DefWindowProcA gets it as well.
  bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
      case kEndEditMessage:
        // Ends the edit only if it is the one that posted the message and the focus has not come
        // back to it in the meantime.
        if (edit && wParam == WPARAM(editNumber) && GetFocus() != edit) finishEdit(true);
        return true;
      case WM_CTLCOLOREDIT:
        // The two colours are for the text and the cells behind it, the returned brush for the
        // rest of the control. The brush stays ours; closeEdit deletes it.
        if (edit && reinterpret_cast<HWND>(lParam) == edit && editBrush) {
          HDC dc = reinterpret_cast<HDC>(wParam);
          SetTextColor(dc, editInk);
          SetBkColor(dc, editBack);
          result = reinterpret_cast<LRESULT>(editBrush);
          return true;
        }
        return false;
      case WM_MOUSEWHEEL: {
        // Touchpads send fractions of a notch: they add up to whole ones.
        wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
        // The division rounds towards zero, so both directions work alike: three steps of -50 add
        // up to -150, which gives one notch of -1 and leaves -30 for the next message.
        const int notches = wheelRemainder / WHEEL_DELTA;
        wheelRemainder -= notches * WHEEL_DELTA;
        if (notches != 0) {
          POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
          // Unlike the other mouse messages, the wheel's carries screen coordinates.
          ScreenToClient(hwnd, &p);
          events.platformOnMouseWheel(CPoint(p.x, p.y), float(notches), flagsFrom(GET_KEYSTATE_WPARAM(wParam)));
        }
        return true;
      }
      case WM_KILLFOCUS: {
        HWND next = reinterpret_cast<HWND>(wParam);
        // A move of the focus into our own EDIT control is no loss. With `next` null the focus
        // left this thread's windows, which counts as one.
        if (next != hwnd && !(next && IsChild(hwnd, next))) {
          previousFocus = nullptr;
          events.platformOnFocusLost();
        }
        return false;
      }
      case WM_ERASEBKGND:
        // Claims the background is erased: the blit covers the window, and filling it first would
        // flicker.
        result = 1;
        return true;
      case WM_PAINT: {
        // Runs before the blit, so what it draws into the surface is shown by this same paint.
        // BeginPaint clips the output to the invalid area, although blit passes the whole frame.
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
        // lParam is the window that gets the capture. The flag is cleared before the call, so one
        // loss is reported once.
        if (capturing && reinterpret_cast<HWND>(lParam) != hwnd) {
          capturing = false;
          events.platformOnCaptureLost();
        }
        return true;
      case WM_GETDLGCODE:
        result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return true;
      case WM_KEYDOWN: {
        VstKeyCode key{0, virtualKeyOf(wParam), keyModifiers()};
        // Control with a letter: the letter and the modifier (its WM_CHAR is a control code).
        if (!key.virt && (key.modifier & kModifierControl) && wParam >= 'A' && wParam <= 'Z')
          key.character = VstInt32('a' + (wParam - 'A'));
        // Other keys go on to the default handling; those that type something come back as
        // WM_CHAR.
        if (!key.virt && !key.character) return false;
        events.platformOnKeyDown(key);
        return true;
      }
      case WM_CHAR: {
        const unsigned char c = static_cast<unsigned char>(wParam);
        // Control+C, for instance, was reported by WM_KEYDOWN as 'c' with the modifier; its
        // character code 3 ends here and is not reported twice.
        if (c < 32 || c == 127) return true;  // handled as WM_KEYDOWN
        VstKeyCode key{c, 0, 0};
        events.platformOnKeyDown(key);
        return true;
      }
      default:
        return false;
    }
  }

  // Rows of 32-bit pixels have no padding, so surface.data() must hold them one directly after the
  // other, width * 4 bytes each, with blue in the lowest byte of a pixel. The top byte is ignored.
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
  // True from setMouseCapture(true) until the capture is released or taken away.
  bool capturing = false;
  // Wheel movement not yet reported, always less than one WHEEL_DELTA in either direction.
  int wheelRemainder = 0;
  HWND previousFocus = nullptr;  // who had the keyboard before we took it
  // The open EDIT control and what it is drawn with.
  HWND edit = nullptr;
  // The EDIT class's own procedure, which editWindowProc calls for whatever it does not handle
  // itself.
  WNDPROC editProc = nullptr;
  INativeTextEditClient* editClient = nullptr;
  unsigned editNumber = 0;
  HFONT font = nullptr;
  HBRUSH editBrush = nullptr;
  COLORREF editInk = 0;
  COLORREF editBack = 0;
};

}  // namespace

// The pointer is never null, even when no window could be made; isValid() tells.
std::unique_ptr<IPlatformWindow> createPlatformWindow(void* parent, const PixelSurface& surface,
                                                      IPlatformWindowEvents& events) {
  return std::make_unique<Win32Window>(parent, surface, events);
}

// The scale is the DPI over 96: 120 gives 1.25, 144 gives 1.5. Without a parent, or when the
// lookup or the call yields 0, the screen's DPI is used; 0.0 means that none could be found.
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
