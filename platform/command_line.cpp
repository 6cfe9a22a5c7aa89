// The command line against a program's table of options: reading each argument, the one wording
// of what is wrong, and the help's option lines and synopsis.
#include "platform/command_line.h"

#include "platform/capture_session.h"
#include "platform/program.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The first row whose name equals the whole string wins, so a repeated name later in the table is
// never reached; nullptr here is what makes argument_read answer ArgumentKind::other.
const OptionRow* option_named(std::span<const OptionRow> table, const std::string& name) {
    for (const OptionRow& row : table)
        if (name == row.name) return &row;
    return nullptr;
}

// An option's value in words, for the message that it is missing or wrong.
void value_wanted_say(const OptionRow& row) {
    // Only number rows use the row's low and high; the size message names the capture's fixed
    // bounds instead, and every other value kind is worded as a folder.
    if (row.value == OptionValue::number)
        std::fprintf(stderr, "%s: %s needs a number from %d to %d\n", program_name(), row.name, row.low,
                     row.high);
    else if (row.value == OptionValue::size)
        std::fprintf(stderr, "%s: %s needs WxH from %dx%d to %dx%d\n", program_name(), row.name,
                     CAPTURE_SIZE_MIN_W, CAPTURE_SIZE_MIN_H, CAPTURE_SIZE_MAX_W, CAPTURE_SIZE_MAX_H);
    else
        std::fprintf(stderr, "%s: %s needs a folder\n", program_name(), row.name);
}

// What the help writes before an option's text: "--capture DIR", or the names of rows without a
// text of their own joined with the next ones ("--help, --version"). *next is the row after.
std::string option_head(std::span<const OptionRow> table, size_t* next) {
    std::string head;
    size_t i = *next;
    // Rows without help text are folded into the head of the rows after them until one has a text
    // or the table ends: "--help" without text, then "--version" with one, gives "--help,
    // --version". The caller must start with *next inside the table.
    for (;; ++i) {
        const OptionRow& row = table[i];
        if (!head.empty()) head += ", ";
        head += row.name;
        if (row.value_name) head = head + ' ' + row.value_name;
        if (row.help || i + 1 == table.size()) break;
    }
    *next = i + 1;
    return head;
}

} // namespace

ArgumentKind argument_read(std::span<const OptionRow> table, int argc, char** argv, int* i,
                           ArgumentRead* read) {
    const char* argument = argv[*i];
    *read = {nullptr, argument, 0};
    // Only a "--" argument is split, at its first '=': "--capture=a=b" looks up "--capture" with
    // the value "a=b", while "-x=1" is looked up whole.
    const char* equals = std::strncmp(argument, "--", 2) == 0 ? std::strchr(argument, '=') : nullptr;
    const OptionRow* row = option_named(table, equals ? std::string(argument, size_t(equals - argument))
                                                      : std::string(argument));
    if (!row) return ArgumentKind::other;
    read->option = row;
    read->text = nullptr;
    if (row->value == OptionValue::none) {
        if (!equals) return ArgumentKind::option;
        std::fprintf(stderr, "%s: %s takes no value\n", program_name(), row->name);
        return ArgumentKind::wrong;
    }
    // A value after '=' is taken as given, even when empty; otherwise the next argument is
    // consumed and *i moves onto it, and past the end of argv text stays nullptr, so the value is
    // missing.
    const char* text = equals ? equals + 1 : *i + 1 < argc ? argv[++*i] : nullptr;
    int32_t width = 0, height = 0;
    if (row->value == OptionValue::folder || row->value == OptionValue::size) {
        read->text = text;
        // capture_size_parse only checks the size here; the caller gets the text back, not width
        // and height.
        if (text && (row->value == OptionValue::folder || capture_size_parse(text, &width, &height)))
            return ArgumentKind::option;
        value_wanted_say(*row);
        return ArgumentKind::wrong;
    }
    char* end = nullptr;
    const long number = text ? std::strtol(text, &end, 10) : 0;
    // end == text rejects a value with no digits and *end one with anything after them ("30fps");
    // the range is checked on the long before narrowing, so the cast cannot wrap.
    if (!text || end == text || *end || number < row->low || number > row->high) {
        value_wanted_say(*row);
        return ArgumentKind::wrong;
    }
    read->number = int32_t(number);
    return ArgumentKind::option;
}

void argument_refuse(const char* argument) {
    std::fprintf(stderr, "%s: unknown option %s (see --help)\n", program_name(), argument);
}

void options_help_write(FILE* out, std::span<const OptionRow> table, int32_t column) {
    for (size_t next = 0; next < table.size();) {
        const std::string head = "  " + option_head(table, &next);
        // The text belongs to the last row of the group option_head consumed, which is next - 1.
        const char* help = table[next - 1].help;
        std::fputs(head.c_str(), out);
        if (!help) {
            std::fputc('\n', out);
            continue;
        }
        // With column 24, "  --capture DIR" (15 characters) gets 9 spaces; a head of 23 characters
        // or more gets 2.
        const int32_t gap = std::max(column - int32_t(head.size()), 2);
        std::fprintf(out, "%*s", gap, "");
        for (const char* line = help;;) {
            const char* end = std::strchr(line, '\n');
            std::fwrite(line, 1, end ? size_t(end - line) : std::strlen(line), out);
            std::fputc('\n', out);
            if (!end) break;
            line = end + 1;
            std::fprintf(out, "%*s", column, "");
        }
    }
}

std::string options_synopsis(std::span<const OptionRow> table) {
    std::string synopsis;
    for (const OptionRow& row : table) {
        if (!row.help) continue;
        if (!synopsis.empty()) synopsis += ' ';
        synopsis =
            synopsis + '[' + row.name + (row.value_name ? std::string(" ") + row.value_name : "") + ']';
    }
    return synopsis;
}
