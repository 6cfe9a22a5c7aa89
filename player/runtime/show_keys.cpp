// The show's keys and the two texts made from them.
#include "player/runtime/show_keys.h"

#include "platform/window.h"

namespace {

// The order of the rows is the order show_keys_describe and show_keys_table list them in, and
// show_key_find returns the first match; each code and Alt pair appears once, so a lookup has one
// answer, and Enter is listed only with Alt held.
constexpr ShowKey SHOW_KEYS[] = {
    {VK_ESCAPE, false, KeyAction::end_show, "Escape", "ends the show"},
    {VK_F1, false, KeyAction::screenshot, "F1", "screenshot"},
    {VK_F2, false, KeyAction::full_screen, "F2", "full screen or window"},
    // The key most players toggle full screen with.
    {VK_RETURN, true, KeyAction::full_screen, "Alt+Enter", "as F2"},
    {VK_F8, false, KeyAction::makers_page, "F8", "the makers' page"},
};

// The page tells actions apart by these words.
const char* action_word(KeyAction action) {
    // Every enumerator has a case; the empty string below is reached only by a value outside the
    // four.
    switch (action) {
    case KeyAction::end_show:
        return "end";
    case KeyAction::screenshot:
        return "screenshot";
    case KeyAction::full_screen:
        return "full-screen";
    case KeyAction::makers_page:
        return "makers";
    }
    return "";
}

} // namespace

// Both the code and the Alt state must match, so plain Enter gives nullptr while Alt+Enter finds
// the full-screen row.
const ShowKey* show_key_find(uintptr_t code, bool alt) {
    for (const ShowKey& key : SHOW_KEYS)
        if (key.code == code && key.alt == alt) return &key;
    return nullptr;
}

// The separator goes before every entry but the first: "Escape ends the show, F1 screenshot, F2
// full screen or window, Alt+Enter as F2, F8 the makers' page".
std::string show_keys_describe() {
    std::string text;
    for (const ShowKey& key : SHOW_KEYS) {
        if (!text.empty()) text += ", ";
        text += std::string(key.name) + " " + key.help;
    }
    return text;
}

// The text is built once, on the first call; the static string never changes after that, so the
// pointer returned stays valid until the process ends.
extern "C" const char* show_keys_table() {
    static const std::string table = [] {
        std::string lines;
        for (const ShowKey& key : SHOW_KEYS)
            lines += std::to_string(key.code) + "\t" + action_word(key.action) + "\t" + key.name + "\t" +
                     key.help + (key.alt ? "\talt\n" : "\n");
        return lines;
    }();
    return table.c_str();
}
