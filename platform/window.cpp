// Windows, window classes and the message queue, shared by every backend.
#include "platform/backend.h"
#include "platform/platform_internal.h"
#include "platform/system.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

// Copies the name into a std::string, so lookups never read the caller's class_name again.
struct ClassRecord {
    std::string name;
    WindowClass window_class;
};

// Process-wide state: registered classes, live windows in creation order, and posted messages in
// first-in, first-out order.
std::vector<ClassRecord> classes;
std::vector<Window*> windows;
std::deque<Message> queue;
// Null until a visible window is created. It is reset when that window is destroyed.
Window* foreground;
// Set by message_post_quit. message_peek turns it into one WM_QUIT, only once the queue is empty,
// and then clears it.
bool quit_posted;
int32_t quit_code;

// Linear search by exact name; a null name matches nothing.
const ClassRecord* class_find(const char* name) {
    for (const ClassRecord& record : classes)
        if (name && record.name == name) return &record;
    return nullptr;
}

} // namespace

// A captioned frame is 4 on the left and 14 on top. Widths of 8 and 18 leave 4 on the right and 4
// at the bottom. A style without WS_CAPTION, such as WS_POPUP alone, has no frame.
int32_t window_frame_left(const Window* window) {
    return (window->style & WS_CAPTION) ? 4 : 0;
}
int32_t window_frame_top(const Window* window) {
    return (window->style & WS_CAPTION) ? 14 : 0;
}
int32_t window_frame_width(const Window* window) {
    return (window->style & WS_CAPTION) ? 8 : 0;
}
int32_t window_frame_height(const Window* window) {
    return (window->style & WS_CAPTION) ? 18 : 0;
}

const std::vector<Window*>& windows_all() {
    return windows;
}

// Found by pointer search, so a destroyed window's pointer is refused instead of used by the calls
// that check it here.
bool window_is_live(const Window* window) {
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

bool window_register_class(const WindowClass& window_class) {
    // A null name, a null handler or a name already registered fails.
    if (!window_class.class_name || !window_class.proc || class_find(window_class.class_name)) return false;
    classes.push_back({window_class.class_name, window_class});
    return true;
}

Window* window_create(uint32_t ex_style, const char* class_name, const char* title, uint32_t style, int32_t x,
                      int32_t y, int32_t width, int32_t height) {
    const ClassRecord* record = class_find(class_name);
    if (!record) return nullptr;
    Window* window = new Window{};
    window->proc = record->window_class.proc;
    window->class_style = record->window_class.style;
    window->title = title ? title : "";
    window->style = style;
    window->ex_style = ex_style;
    window->topmost = (ex_style & WS_EX_TOPMOST) != 0;
    window->visible = (style & WS_VISIBLE) != 0;
    // A window created visible is marked for painting, so message_peek yields WM_PAINT for it once
    // nothing else is queued.
    window->needs_paint = window->visible;
    // The window opens at the size the backend shows such a picture at (larger than the show's
    // pixels on a desktop, so that it can be seen on a modern screen).
    int32_t client_w, client_h;
    // Worked example: a captioned 648x498 request asks the backend for a 640x480 client. If it
    // answers 1280x960, the outer rect becomes 1288x978 at (x, y). std::max keeps the request at
    // least 1x1.
    backend().video.window_client_size(std::max(1, width - window_frame_width(window)),
                                       std::max(1, height - window_frame_height(window)), &client_w,
                                       &client_h);
    width = client_w + window_frame_width(window);
    height = client_h + window_frame_height(window);
    window->rect = {x, y, x + width, y + height};
    // On failure the window is freed before it is listed, so no other call ever finds it.
    if (!backend().video.window_open(window)) {
        delete window;
        return nullptr;
    }
    windows.push_back(window);
    // Only a visible new window becomes foreground.
    if (window->visible) foreground = window;
    return window;
}

bool window_destroy(Window* window) {
    if (!window_is_live(window)) return false;
    // The handler runs while the window is still listed, so it can still send to it or query it.
    window->proc(window, WM_DESTROY, 0, 0);
    if (!window_is_live(window)) return true; // destroyed again from inside its own WM_DESTROY
    windows.erase(std::find(windows.begin(), windows.end(), window));
    // Drops messages already posted to it, so they are never delivered.
    std::erase_if(queue, [window](const Message& m) { return m.window == window; });
    // Foreground passes to the most recently created remaining window, visible or not.
    if (foreground == window) foreground = windows.empty() ? nullptr : windows.back();
    backend().video.window_close(window);
    delete window;
    return true;
}

void window_show(Window* window, int32_t show_command) {
    if (!window_is_live(window)) return;
    // Any command other than SW_HIDE shows the window. Showing marks it for painting; hiding
    // leaves the flag as it was.
    window->visible = show_command != SW_HIDE;
    if (window->visible) window->needs_paint = true;
    backend().video.window_sync(window);
}

void window_update(Window* window) {
    // Synchronous: the handler gets WM_PAINT directly, without going through the queue.
    if (!window_is_live(window) || !window->needs_paint || !window->visible) return;
    window->proc(window, WM_PAINT, 0, 0);
}

bool window_set_pos(Window* window, bool topmost, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t flags) {
    if (!window_is_live(window)) return false;
    window->topmost = topmost;
    if (!(flags & SWP_NOMOVE)) {
        // A move keeps the outer size. For example, (10,10,110,60) moved to (0,0) becomes
        // (0,0,100,50). A resize then measures from the possibly new top-left.
        const int32_t w = window->rect.right - window->rect.left, h = window->rect.bottom - window->rect.top;
        window->rect = {x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
        window->rect.right = window->rect.left + width;
        window->rect.bottom = window->rect.top + height;
    }
    if (flags & SWP_SHOWWINDOW) window->visible = true;
    // A visible window is marked for painting; a hidden one is cleared.
    window->needs_paint = window->visible;
    backend().video.window_sync(window);
    return true;
}

bool window_get_rect(Window* window, Rect* rect) {
    if (!window_is_live(window) || !rect) return false;
    *rect = window->rect;
    return true;
}

bool window_get_client_rect(Window* window, Rect* rect) {
    if (!window_is_live(window) || !rect) return false;
    // Outer size minus the frame, clamped at 0. For example, 1288x978 with a caption gives
    // (0,0,1280,960).
    const int32_t w = window->rect.right - window->rect.left - window_frame_width(window);
    const int32_t h = window->rect.bottom - window->rect.top - window_frame_height(window);
    *rect = {0, 0, std::max(0, w), std::max(0, h)};
    return true;
}

bool window_client_to_screen(Window* window, Point* point) {
    if (!window_is_live(window) || !point) return false;
    // For a captioned window at (100,50), client point (0,0) becomes (104,64).
    point->x += window->rect.left + window_frame_left(window);
    point->y += window->rect.top + window_frame_top(window);
    return true;
}

void window_set_title(Window* window, const char* title) {
    if (!window_is_live(window)) return;
    window->title = title ? title : "";
    backend().video.window_sync(window);
}

void window_set_foreground(Window* window) {
    if (window_is_live(window)) foreground = window;
}

// Focus and foreground are the same single pointer.
void window_set_focus(Window* window) {
    window_set_foreground(window);
}

Window* window_foreground() {
    return foreground;
}

void window_begin_paint(Window* window) {
    // Clearing needs_paint is what stops message_peek from producing more WM_PAINT for this
    // window.
    if (window_is_live(window)) window->needs_paint = false;
}

void window_end_paint(Window*) {}

// A WM_PAINT that reaches here is validated, so an unhandled paint does not repeat forever.
intptr_t window_default_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t) {
    if (message == WM_CLOSE) {
        window_destroy(window);
    } else if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_CLOSE) {
        window_send_message(window, WM_CLOSE, 0, 0);
    } else if (message == WM_PAINT) {
        window_begin_paint(window);
    }
    return 0;
}

intptr_t window_send_message(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (!window_is_live(window)) return 0;
    return window->proc(window, message, wparam, lparam);
}

bool window_post_message(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // A null window is accepted; dispatch later returns 0 for it. A non-null window must be live.
    if (window && !window_is_live(window)) return false;
    queue.push_back({window, message, wparam, lparam});
    return true;
}

void message_post_quit(int32_t exit_code) {
    quit_posted = true;
    quit_code = exit_code;
}

bool message_peek(Message* message) {
    // Backend events are gathered on every call, even when messages are already queued.
    backend().input.pump_events();
    // Order: posted messages first, then a pending quit, then a WM_PAINT for the first visible
    // window needing paint in creation order. That WM_PAINT is made up, not dequeued, so it
    // repeats until the window is validated.
    if (!queue.empty()) {
        *message = queue.front();
        queue.pop_front();
        return true;
    }
    if (quit_posted) {
        quit_posted = false;
        *message = {nullptr, WM_QUIT, uintptr_t(quit_code), 0};
        return true;
    }
    for (Window* window : windows) {
        if (window->visible && window->needs_paint) {
            *message = {window, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

void message_translate(const Message*) {}

intptr_t message_dispatch(const Message* message) {
    // WM_QUIT, a null message, and messages for no window or a destroyed window all return 0
    // without calling a handler.
    if (!message || message->message == WM_QUIT || !window_is_live(message->window)) return 0;
    return message->window->proc(message->window, message->message, message->wparam, message->lparam);
}

void cursor_set_none() {
    backend().input.set_cursor_visible(false);
}

void cursor_show(bool show) {
    backend().input.set_cursor_visible(show);
}

void screen_size(int32_t* width, int32_t* height) {
    // The desktop mode as the backend reports it; both out pointers are written unchecked.
    DisplayMode mode;
    backend().video.desktop(&mode);
    *width = mode.width;
    *height = mode.height;
}

// Forgets every window and message without calling handlers (platform shutdown).
void windows_forget_all() {
    // Windows are closed in the backend and freed without WM_DESTROY.
    for (Window* window : windows) {
        backend().video.window_close(window);
        delete window;
    }
    windows.clear();
    queue.clear();
    // Foreground and any pending quit are reset along with the lists.
    foreground = nullptr;
    quit_posted = false;
}

// Forgets the registered classes (platform shutdown).
void window_classes_forget_all() {
    classes.clear();
}
