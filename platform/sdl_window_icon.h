// The show's icon on its windows: the title bar, the task bar and the task switcher show it.
#pragma once

#include <SDL.h>

void sdl_window_icon_set(SDL_Window* window);
