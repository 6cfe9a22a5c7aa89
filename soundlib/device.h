// The library's output: the platform's audio out of the backend the program chose, whose audio
// thread pulls the mixer; none (silence, the mixer rendered by no one) when headless or in a capture.
#pragma once

#include <cstdint>

// Opens the output at *rate, which an output with a rate of its own (the page's) sets; false when
// there is none. It starts with sound_device_start, once the mixer is ready.
bool sound_device_open(int32_t* rate);
void sound_device_start();
void sound_device_close();
bool sound_device_running();

// Holds the audio thread off while the caller changes what the mixer reads; nothing without an output.
void sound_device_lock();
void sound_device_unlock();
