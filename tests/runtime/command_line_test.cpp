// Both programs' command lines against everything that lists them: each program's help is made
// from its table of options, and the manuals, the page and the backends' names are checked
// against it here, so that an option or a backend that one place lacks fails.
#include "platform/system.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const PROGRAMS[] = {"player", "part1-host"};

// An option as it is written: its name and its value's name ("--capture DIR"), "" for a flag.
struct Listed {
    std::string name, value;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& listed) {
    return out << listed.name << (listed.value.empty() ? "" : " ") << listed.value;
}

Listed listed_of(const std::string& written) {
    const size_t space = written.find(' ');
    return {written.substr(0, space), space == std::string::npos ? "" : written.substr(space + 1)};
}

// What a program's help lists: the head of each option line ("--capture DIR", "--help, --version")
// and every option in it, in the help's order.
struct HelpOptions {
    std::vector<std::string> heads;
    std::vector<Listed> options;
};

HelpOptions help_options(const char* program) {
    const CommandRun run = command_run(std::string(TVK_RUN_DIR "/") + program + " --help");
    EXPECT_EQ(run.status, 0) << program;
    HelpOptions help;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0) continue;
        const std::string head = line.substr(2, line.find("  ", 2) - 2);
        help.heads.push_back(head);
        for (size_t from = 0;;) {
            const size_t comma = head.find(", ", from);
            help.options.push_back(listed_of(head.substr(from, comma - from)));
            if (comma == std::string::npos) break;
            from = comma + 2;
        }
    }
    EXPECT_GE(help.options.size(), 6u) << run.output;
    return help;
}

// The part of text from the first begin marker to the next end marker after it.
std::string text_part(const std::string& text, const std::string& begin, const std::string& end) {
    const size_t from = text.find(begin);
    EXPECT_NE(from, std::string::npos) << begin;
    if (from == std::string::npos) return "";
    const size_t to = text.find(end, from + begin.size());
    EXPECT_NE(to, std::string::npos) << end;
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string source_file(const char* path) {
    const std::string text = file_bytes(std::string(TVK_SOURCE_DIR "/") + path);
    EXPECT_FALSE(text.empty()) << path;
    return text;
}

// Every match of the pattern's first group in text, in order.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1]);
    return found;
}

// A manual page's words as written elsewhere: "\-" is a dash, and values are in lower case.
std::string groff_plain(std::string word) {
    for (size_t at; (at = word.find("\\-")) != std::string::npos;) word.erase(at, 1);
    return word;
}

std::string lower(std::string word) {
    for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

std::vector<Listed> lower_values(std::vector<Listed> options) {
    for (Listed& option : options) option.value = lower(option.value);
    return options;
}

std::vector<Listed> sorted(std::vector<Listed> options) {
    std::sort(options.begin(), options.end(),
              [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return options;
}

// README.md: each program's synopsis gives every option in the help's order, and its bullets
// begin with every option once (several may share a bullet: "- `--no-vsync`, `--vsync`: ...").
TEST(Manuals, TheReadmesSynopsesAndBulletsGiveEveryOption) {
    const std::string readme = source_file("README.md");
    const struct {
        const char* program;
        const char* words; // the synopsis's words before the options
        const char* end;
    } parts[] = {{"player", "[windowed] [lag] ", "\n### The plug-in show"},
                 {"part1-host", "", "\n## Debian package"}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.program);
        const HelpOptions help = help_options(part.program);
        const std::string text = text_part(readme, std::string("\n    ") + part.program + " ", part.end);
        std::string synopsis = text.substr(0, text.find("\n\n"));
        synopsis = std::regex_replace(synopsis.substr(synopsis.find('[')), std::regex("\\s+"), " ");
        std::string expected = part.words;
        for (const Listed& option : help.options) {
            std::ostringstream written;
            written << '[' << option << "] ";
            expected += written.str();
        }
        EXPECT_EQ(synopsis + " ", expected);
        std::vector<Listed> bulleted;
        for (const std::string& head : matches(text, "\n- ((?:`[^`]+`(?:, )?)+)"))
            for (const std::string& item : matches(head, "`([^`]+)`"))
                if (item.rfind("--", 0) == 0) bulleted.push_back(listed_of(item));
        EXPECT_EQ(sorted(bulleted), sorted(help.options));
    }
}

// The manual page: each program's synopsis gives every option in the help's order, and its part
// of OPTIONS an entry for each.
TEST(Manuals, TheManualPageGivesEveryOptionInSynopsisAndEntries) {
    const std::string page = source_file("package/tvkwin.6");
    const struct {
        const char* program;
        const char* synopsis_begin;
        const char* synopsis_end;
        const char* options_begin;
        const char* options_end;
    } parts[] = {
        {"player", "\n.SH SYNOPSIS\n.B tvkwin\n", "\n.br\n", "\n.SS tvkwin\n", "\n.SS tvkwin\\-pictures"},
        {"part1-host", "\n.B tvkwin\\-pictures\n", "\n.SH DESCRIPTION", "\n.SS tvkwin\\-pictures",
         "\n.SH KEYS"},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.program);
        const std::vector<Listed> options = lower_values(help_options(part.program).options);
        std::vector<Listed> synopsis;
        const std::string synopsis_text = text_part(page, part.synopsis_begin, part.synopsis_end);
        for (const std::string& item :
             matches(synopsis_text, "((?:\\\\-\\\\-[a-z0-9\\\\-]+)(?:\n\\.IR [a-z]+)?)"))
            synopsis.push_back(listed_of(groff_plain(std::regex_replace(item, std::regex("\n\\.IR "), " "))));
        EXPECT_EQ(synopsis, options);
        std::vector<Listed> entries;
        const std::string options_text = text_part(page, part.options_begin, part.options_end);
        for (const std::string& item : matches(options_text, "\n\\.TP\n\\.BI? (\\\\-\\\\-[^\n]+)"))
            entries.push_back(
                listed_of(groff_plain(std::regex_replace(item, std::regex(" \" ([a-z]+)\""), " $1"))));
        EXPECT_EQ(sorted(entries), sorted(options));
    }
}

// The Windows README lists each program's options as its help does, line for line.
TEST(Manuals, TheWindowsReadmeListsTheHelpsOptionLines) {
    const std::string readme = source_file("package/README-windows.txt");
    const struct {
        const char* program;
        const char* begin;
        const char* end;
    } parts[] = {{"player", "\nOptions of player.exe", "\nOptions of part1-host.exe"},
                 {"part1-host", "\nOptions of part1-host.exe", "\nExit status"}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.program);
        std::vector<std::string> heads;
        const std::string text = text_part(readme, part.begin, part.end);
        for (const std::string& line : matches(text, "\n  (--[^\n]*)"))
            heads.push_back(line.substr(0, line.find("  ")));
        EXPECT_EQ(heads, help_options(part.program).heads);
    }
}

// Every manual names the backends of TVKWIN_BACKEND as the list built into the programs has them.
TEST(Manuals, TheBackendsAreTheOnesBuilt) {
    const std::string names = backend_names_listed();
    std::vector<std::string> built;
    for (const std::string& name : matches(names, "([a-z0-9_]+)(?:, | or |$)")) built.push_back(name);
    ASSERT_GE(built.size(), 2u) << names;
    for (const std::string& entry : matches(source_file("README.md"), "`TVKWIN_BACKEND` \\(([^)]*)\\)")) {
        std::vector<std::string> named = matches(entry, "`([a-z0-9_]+)`");
        for (const std::string& name : built)
            EXPECT_NE(std::find(named.begin(), named.end(), name), named.end())
                << "README.md lacks " << name << ": " << entry;
    }
    const std::string page_entry =
        text_part(source_file("package/tvkwin.6"), "\n.B TVKWIN_BACKEND\n", "\n.TP");
    EXPECT_EQ(matches(page_entry, "\n\\.BR? ([a-z0-9_]+)"), built) << page_entry;
    EXPECT_EQ(matches(source_file("package/README-windows.txt"), "\n  TVKWIN_BACKEND +([^:\n]*)"),
              std::vector<std::string>{names});
}

// The page hands its query on as options: each one it gives is an option of the show it starts,
// with a value where the option takes one (a line for the player alone says !pictures).
TEST(Manuals, ThePageGivesOnlyOptionsOfItsPrograms) {
    const std::vector<Listed> player = help_options("player").options;
    const std::vector<Listed> host = help_options("part1-host").options;
    const std::regex pushed("args\\.push\\('(--[a-z-]+)'(, )?");
    std::istringstream lines(source_file("web/index.html"));
    int32_t given = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, pushed)) continue;
        ++given;
        const bool player_alone = line.find("!pictures") != std::string::npos;
        for (const std::vector<Listed>* options : {&player, &host}) {
            if (player_alone && options == &host) continue;
            const auto option = std::find_if(options->begin(), options->end(),
                                             [&](const Listed& listed) { return listed.name == match[1]; });
            ASSERT_NE(option, options->end()) << line;
            EXPECT_EQ(option->value.empty(), !match[2].matched) << line;
        }
    }
    EXPECT_GE(given, 4);
}

// One parser: both programs refuse a wrong command line with the same words and status 2.
TEST(CommandLine, BothProgramsRefuseAWrongOneAlike) {
    const struct {
        const char* arguments;
        const char* says; // after "PROGRAM: "
    } cases[] = {
        {"--bogus", "unknown option --bogus (see --help)"},
        {"--capturex=out", "unknown option --capturex=out (see --help)"},
        {"--fps 0", "--fps needs a number from 1 to 1000"},
        {"--fps=2x", "--fps needs a number from 1 to 1000"},
        {"--fps", "--fps needs a number from 1 to 1000"},
        {"--frame-hashes=0", "--frame-hashes needs a number from 1 to 1000000"},
        {"--capture", "--capture needs a folder"},
        {"--headless=1", "--headless takes no value"},
        {"--version=1", "--version takes no value"},
    };
    for (const char* program : PROGRAMS)
        for (const auto& c : cases) {
            const CommandRun run = command_run(std::string(TVK_RUN_DIR "/") + program + " " + c.arguments);
            EXPECT_EQ(run.status, 2) << program << " " << c.arguments;
            EXPECT_EQ(run.output, std::string(program) + ": " + c.says + "\n")
                << program << " " << c.arguments;
        }
}

} // namespace
