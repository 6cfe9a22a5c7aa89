// A program's command line read against its table of options, one row an option: the parser, the
// help's option lines and its synopsis are all made from the table, so both programs read and
// word their options alike.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

enum class OptionValue : uint8_t {
    none,   // a flag: the name alone
    number, // a whole number within the row's range
    folder, // a folder's name
    size,   // a picture's size, WxH, within the capture's sizes
};

struct OptionRow {
    int32_t id;             // the program's own enumerator for the option: its index in the table
    const char* name;       // "--fps"
    OptionValue value;      // what follows it, as the next argument or after '='
    const char* value_name; // the value as the help writes it ("N", "DIR"); nullptr for a flag
    int32_t low, high;      // a number's range
    // The help's text for it, each further line after a '\n'. nullptr: the help lists the option
    // on one line with the rows after it, without text, and the synopsis leaves it out.
    const char* help;
};

// Whether every row's id is its index, as the programs' switches over their enumerators expect.
constexpr bool options_in_id_order(std::span<const OptionRow> table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].id != int32_t(i)) return false;
    return true;
}

// One argument read.
struct ArgumentRead {
    const OptionRow* option; // its row; nullptr for an argument that is no option of the table
    const char* text;        // a folder's name, or the argument that is no option
    int32_t number;          // a number's value
};

enum class ArgumentKind {
    option, // an option of the table with its value
    other,  // no option of the table: the program decides (a show's word, or refused)
    wrong,  // a flag given a value, a value missing or out of range: said on stderr
};

// Reads argv[*i]. An option's value follows its '=' or is the next argument, which *i then moves
// past; a value after '=' is the option's whatever it holds.
ArgumentKind argument_read(std::span<const OptionRow> table, int argc, char** argv, int* i,
                           ArgumentRead* read);

// Says on stderr that the argument is no option of this program.
void argument_refuse(const char* argument);

// The help's option lines: each option and its value, its text from the column on (two spaces
// after a longer head) and each further line of the text indented to the column.
void options_help_write(FILE* out, std::span<const OptionRow> table, int32_t column);

// "[--headless] [--capture DIR] ...": the rows that have a help text, in the table's order.
std::string options_synopsis(std::span<const OptionRow> table);
