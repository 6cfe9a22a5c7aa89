// In a capture of the plug-in, the music as heard, written as the capture session's order says
// (platform/capture_music.h): the library does not know the capture otherwise.
#pragma once

// Answers a standing order: the playing streams from their start for as long as the capture's
// frames last, as a 16-bit stereo WAVE file at the mixer's rate. Nothing without an order, or
// while an output pulls the mixer (it has then played the music itself).
void capture_music_write_ordered();
