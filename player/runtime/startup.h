// Start-up and the end of the show: options, the log banner, fatal errors, shutdown.
#pragma once

inline constexpr const char* SHOW_TITLE = "tvk/win v1.0 (alpha)";

// Upper-cases and keeps the command line, draws 256 random numbers, writes the log banner,
// starts the show clock and builds the tables.
void startup(char* command_line, int show_command);

// Whether the upper-cased command line holds the word anywhere (the word is upper-cased in place).
bool has_option(char* word);
bool has_option(const char* word);

// Writes log.txt when the command line holds "lag".
void write_log_banner();

// Shows "error: <message>\n" after releasing the screen and music and abandoning a capture, and
// exits with status 1. The archive's reader ends this way too; the pak tool, which links that
// reader alone, defines its own.
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where fatal_error goes instead of ending the process (fuzzers and tests): the hook gets the
// message and must not return (it long-jumps back to its caller).
using FatalHook = void (*)(const char* message);
void fatal_error_set_hook(FatalHook hook);

// Fades the music out and releases the Framebuffer and the display; safe to call twice.
void shutdown();

// Ends the show normally: shutdown, then exit with status 0, or 128 + the signal that ended it.
[[noreturn]] void quit();

// The show command given at start-up.
int startup_show_command();
