// The end of a capture that SIGINT or SIGTERM cut short, alike for the player and the plug-in:
// each show finishes its capture at the last frame shown (interrupts_catch notes the signal),
// then ends here.
#pragma once

#include <cstdint>

// Says what the folder holds and ends the process with status 130, whichever of the two signals came.
[[noreturn]] void capture_interrupted_exit(const char* folder, int64_t frames);
