// Windows and their messages: a window record, a message queue per process, and the
// message and key numbers a Windows program expects, on top of SDL2 or in memory.
#pragma once

#include <cstdint>

struct Window;

using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

struct Rect {
    int32_t left, top, right, bottom;
};

struct Point {
    int32_t x, y;
};

struct Message {
    Window* window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

struct WindowClass {
    uint32_t style;
    WindowProc proc;
    const char* class_name;
    const char* menu_name;
};

// Message numbers.
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
// A key pressed or released while Alt is held: the system keys, kept apart from the plain ones.
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;

// System commands carried in WM_SYSCOMMAND's wparam.
inline constexpr uintptr_t SC_CLOSE = 0xF060;
inline constexpr uintptr_t SC_SCREENSAVE = 0xF140;
inline constexpr uintptr_t SC_MONITORPOWER = 0xF170;

// Virtual key codes carried in WM_KEYDOWN's wparam; letters and digits are their ASCII capitals.
inline constexpr uintptr_t VK_BACK = 0x08;
inline constexpr uintptr_t VK_TAB = 0x09;
inline constexpr uintptr_t VK_RETURN = 0x0D;
inline constexpr uintptr_t VK_SHIFT = 0x10;
inline constexpr uintptr_t VK_CONTROL = 0x11;
inline constexpr uintptr_t VK_MENU = 0x12;
inline constexpr uintptr_t VK_PAUSE = 0x13;
inline constexpr uintptr_t VK_ESCAPE = 0x1B;
inline constexpr uintptr_t VK_SPACE = 0x20;
inline constexpr uintptr_t VK_PRIOR = 0x21;
inline constexpr uintptr_t VK_NEXT = 0x22;
inline constexpr uintptr_t VK_END = 0x23;
inline constexpr uintptr_t VK_HOME = 0x24;
inline constexpr uintptr_t VK_LEFT = 0x25;
inline constexpr uintptr_t VK_UP = 0x26;
inline constexpr uintptr_t VK_RIGHT = 0x27;
inline constexpr uintptr_t VK_DOWN = 0x28;
inline constexpr uintptr_t VK_INSERT = 0x2D;
inline constexpr uintptr_t VK_DELETE = 0x2E;
inline constexpr uintptr_t VK_F1 = 0x70;
inline constexpr uintptr_t VK_F2 = 0x71;
inline constexpr uintptr_t VK_F8 = 0x77;
inline constexpr uintptr_t VK_F12 = 0x7B;

// Class and window styles.
inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
inline constexpr uint32_t CS_OWNDC = 0x0020;
inline constexpr uint32_t WS_POPUP = 0x80000000u;
inline constexpr uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000u;
inline constexpr uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000u;
inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;
inline constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080u;
inline constexpr uint32_t WS_EX_APPWINDOW = 0x00040000u;

// Show commands and window-position flags.
inline constexpr int32_t SW_HIDE = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_SHOW = 5;
inline constexpr int32_t SW_RESTORE = 9;
inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_SHOWWINDOW = 0x0040;

// Registers a class by name; a second registration of the same name fails.
bool window_register_class(const WindowClass& window_class);

// Creates a window of a registered class; nullptr when the class is unknown or the backend
// cannot open a window. The rectangle is the outer one; a window with a caption has a frame
// of 8 x 18 pixels around its client area.
Window* window_create(uint32_t ex_style, const char* class_name, const char* title, uint32_t style, int32_t x,
                      int32_t y, int32_t width, int32_t height);

// Destroys the window: its handler receives WM_DESTROY before the call returns.
bool window_destroy(Window* window);

// Shows or hides the window and marks it for painting.
void window_show(Window* window, int32_t show_command);

// Sends WM_PAINT to the handler at once when the window needs painting.
void window_update(Window* window);

// Moves and sizes the window (outer rectangle), keeps it on top when topmost is set.
bool window_set_pos(Window* window, bool topmost, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t flags);

bool window_get_rect(Window* window, Rect* rect);

// The client rectangle: (0, 0) to the client area's width and height.
bool window_get_client_rect(Window* window, Rect* rect);

// Moves a point from client coordinates to screen coordinates.
bool window_client_to_screen(Window* window, Point* point);

void window_set_title(Window* window, const char* title);
void window_set_foreground(Window* window);
void window_set_focus(Window* window);
Window* window_foreground();

// Painting brackets: they validate the window so no further WM_PAINT is generated.
void window_begin_paint(Window* window);
void window_end_paint(Window* window);

// What a window does with a message its handler does not take: WM_CLOSE destroys the window,
// WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE, everything else returns 0.
intptr_t window_default_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Calls the window's handler directly (a sent message).
intptr_t window_send_message(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Puts a message at the end of the queue.
bool window_post_message(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
void message_post_quit(int32_t exit_code);

// Takes the next message for any window (removing it), after gathering the backend's events.
// A window that needs painting yields WM_PAINT when nothing else is queued. False when empty.
bool message_peek(Message* message);
void message_translate(const Message* message);

// Hands a message to its window's handler; WM_QUIT and messages for no window return 0.
intptr_t message_dispatch(const Message* message);

// The cursor over the show's windows: hidden by cursor_set_none until the next window message,
// and hidden or shown for good by cursor_show.
void cursor_set_none();
void cursor_show(bool show);

// Width and height of the screen (the desktop).
void screen_size(int32_t* width, int32_t* height);
