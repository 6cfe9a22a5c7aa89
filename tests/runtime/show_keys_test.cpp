// Every key of the show's table can reach it from SDL: some key SDL reports becomes its code.
#include "platform/sdl_keys.h"
#include "player/runtime/show_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

TEST(ShowKeys, EveryKeyOfTheTableIsSentBySomeSdlKey) {
    // SDL's key codes: the characters of the keys that type one, and those made from the scancodes
    // of the rest.
    std::set<uintptr_t> sent;
    for (int32_t key = 0; key < 128; ++key) sent.insert(sdl_virtual_key(key));
    for (int32_t scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        sent.insert(sdl_virtual_key(SDL_SCANCODE_TO_KEYCODE(SDL_Scancode(scancode))));
    std::istringstream table(show_keys_table());
    int32_t keys = 0;
    for (std::string line; std::getline(table, line); ++keys)
        EXPECT_TRUE(sent.count(std::stoul(line.substr(0, line.find('\t'))))) << line;
    EXPECT_GT(keys, 0);
}
