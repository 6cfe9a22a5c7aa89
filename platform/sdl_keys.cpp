// SDL's keys as the virtual key codes of window messages.
#include "platform/sdl_keys.h"

#include "platform/window.h"

#include <SDL.h>

uintptr_t sdl_virtual_key(int32_t key) {
    // SDL's letter keys are the lowercase characters in order, and a letter's virtual key code is
    // its uppercase character, so SDLK_q gives 'Q'.
    if (key >= SDLK_a && key <= SDLK_z) return uintptr_t('A' + (key - SDLK_a));
    // Digits have the same character codes in both sets.
    if (key >= SDLK_0 && key <= SDLK_9) return uintptr_t('0' + (key - SDLK_0));
    // Both F1 to F12 ranges run in order, so SDLK_F5 gives VK_F1 + 4.
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + uintptr_t(key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    // Left and right modifiers share one code, so a window cannot tell which side was pressed.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    // Any other key gives 0, which sdl_pump_events drops without posting a message.
    default:
        return 0;
    }
}
