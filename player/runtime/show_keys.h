// The show's keys: one table that the window's key handler, the usage text and the page all read.
#pragma once

#include <cstdint>
#include <string>

enum class KeyAction { end_show, screenshot, full_screen, makers_page };

struct ShowKey {
    uintptr_t code; // virtual key code, which is also the browser's keyCode for these keys
    bool alt;       // pressed with Alt held (a system key, WM_SYSKEYDOWN)
    KeyAction action;
    const char* name;
    const char* help;
};

// The key with this code, pressed with Alt held or not, or nullptr.
const ShowKey* show_key_find(uintptr_t code, bool alt);

// "Escape ends the show, F1 screenshot, ...": the keys as the usage text and the page list them.
std::string show_keys_describe();

// The table for the page, one key a line: code, action, name, help and "alt" for a key pressed
// with Alt held (else nothing), separated by tabs.
extern "C" const char* show_keys_table();
