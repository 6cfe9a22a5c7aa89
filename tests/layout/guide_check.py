#!/usr/bin/env python3
"""Fails, naming each, on what HACKING.md (and README.md's Layout section) says that the tree
does not bear out. guide_check.sh runs it; see there for the rules."""

import os
import re
import subprocess
import sys

CODE_EXTENSIONS = (".c", ".cpp", ".h")
SOURCE_PATTERN = re.compile(
    r"\.(c|cpp|h|sh|cmake|html|js|mjs|json|map|def|in)$|(^|/)(CMakeLists\.txt|Makefile)$|^debian/rules$")
FILE_PATTERN = re.compile(r"\.(c|cpp|h|sh|cmake|txt|md|html|js|mjs|json|map|def|in|py|6)$")
IDENTIFIER = r"[A-Za-z_][A-Za-z0-9_]*"
NUMBER_WORDS = {"two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8,
                "nine": 9, "ten": 10, "eleven": 11, "twelve": 12}
# Words before an identifier that make it a use, not a definition.
NOT_TYPES = {"return", "case", "else", "do", "new", "delete", "throw", "sizeof", "goto", "co_return",
             "co_await", "co_yield", "not", "and", "or", "operator", "alignof", "default", "typename",
             "template", "public", "private", "protected", "if", "while", "for", "switch"}


class Tree:
    def __init__(self, root):
        self.root = root
        listing = subprocess.run([os.path.join(root, "scripts/tree-files.sh"), root], capture_output=True,
                                 text=True, check=False)
        self.files = listing.stdout.split("\n")[:-1] if listing.returncode == 0 else []
        self.sources = [f for f in self.files if SOURCE_PATTERN.search(f)]
        self.texts = {}
        self.codes = {}
        self.definitions = {}

    def text(self, path):
        if path not in self.texts:
            try:
                with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as file:
                    self.texts[path] = file.read()
            except OSError:
                self.texts[path] = ""
        return self.texts[path]

    def code(self, path):
        """The file without its comments (C's, the shell's and CMake's)."""
        if path not in self.codes:
            text = self.text(path)
            if path.endswith((".c", ".cpp", ".h", ".js", ".mjs", ".html")):
                text = re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"',
                              lambda m: m.group(0) if m.group(0).startswith('"') else " ", text, flags=re.S)
            elif path.endswith((".sh", ".cmake", "CMakeLists.txt", "Makefile")) or path == "debian/rules":
                text = re.sub(r"(^|\s)#[^\n]*", " ", text)
            self.codes[path] = text
        return self.codes[path]

    def named_anywhere(self, name):
        word = re.compile(r"(?<![A-Za-z0-9_])" + re.escape(name) + r"(?![A-Za-z0-9_])")
        return any(word.search(self.code(f)) for f in self.sources)

    def matching(self, glob):
        """The files a path of the guide stands for: a glob where * spans folders; a folder holds
        at least one file; a bare name matches that name in any folder."""
        expression = re.escape(glob.rstrip("/")).replace(r"\*", ".*")
        if "/" in glob.rstrip("/"):
            pattern = re.compile("^" + expression + "(/.*)?$")
        else:
            pattern = re.compile("^(.*/)?" + expression + "(/.*)?$")
        return [f for f in self.files if pattern.match(f)]

    def defines(self, path, name):
        key = (path, name)
        if key not in self.definitions:
            self.definitions[key] = definition_in(path, self.code(path), self.text(path), name)
        return self.definitions[key]


def cpp_tokens(code):
    code = re.sub(r"'(?:\\.|[^'\\\n])*'", "0", code)
    code = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', code)
    return re.findall(r"[A-Za-z_][A-Za-z0-9_]*|::|->|&&|\d[\w.]*|\S", code)


def cpp_defines(code, name):
    """Whether C or C++ code (comments gone) declares or defines the name: a macro, a record, an
    enumerator, an alias, a function, a variable or a member, as opposed to using it."""
    if re.search(r"^\s*#\s*define\s+" + re.escape(name) + r"\b", code, re.M):
        return True
    code = re.sub(r"^\s*#[^\n]*(\\\n[^\n]*)*", " ", code, flags=re.M)
    tokens = cpp_tokens(code)
    enum_depths = []
    depth = 0
    enum_pending = False
    for i, token in enumerate(tokens):
        if token == "enum":
            enum_pending = True
        elif token == "{":
            depth += 1
            if enum_pending:
                enum_depths.append(depth)
                enum_pending = False
        elif token == "}":
            if enum_depths and enum_depths[-1] == depth:
                enum_depths.pop()
            depth -= 1
        elif token == ";":
            enum_pending = False
        if token != name:
            continue
        previous = tokens[i - 1] if i > 0 else ""
        following = tokens[i + 1] if i + 1 < len(tokens) else ""
        before = tokens[i - 2] if i > 1 else ""
        if previous in ("struct", "class", "enum", "union", "namespace", "concept"):
            return True
        if previous == "}" and following in ("[", "=", ";", "{"):  # struct { ... } name[] = ...
            return True
        if previous == "using" and following == "=":
            return True
        if enum_depths and enum_depths[-1] == depth and previous in ("{", ","):
            return True
        typelike = re.fullmatch(IDENTIFIER, previous) and previous not in NOT_TYPES
        if previous in ("*", "&", "&&", ">"):
            typelike = bool(re.fullmatch(IDENTIFIER, before) and before not in NOT_TYPES) or before in ("*", ">")
        if previous == "::" and following == "(" and i >= 3:
            outer = tokens[i - 3]
            typelike = bool(re.fullmatch(IDENTIFIER, outer) and outer not in NOT_TYPES) or outer in ("*", "&", ">")
        if typelike and following in ("(", "=", ";", "[", "{", ","):
            return True
    return False


def definition_in(path, code, text, name):
    if path.endswith(CODE_EXTENSIONS):
        return cpp_defines(code, name)
    quoted = re.escape(name)
    if path.endswith((".cmake", "CMakeLists.txt")):
        return bool(re.search(r"\b(set|function|macro|option|add_library|add_executable|add_custom_target)"
                              r"\(\s*" + quoted + r"\b|add_test\(\s*NAME\s+" + quoted + r"\b", code, re.I))
    if path.endswith(".sh") or path == "Makefile":
        return bool(re.search(r"^\s*(local\s+|export\s+)?" + quoted + r"(\(\)|=|\s*[:?]?=)", code, re.M))
    if path.endswith((".js", ".mjs", ".html")):
        return bool(re.search(r"\bfunction\s+" + quoted + r"\b|\b(const|let|var|class)\s+" + quoted +
                              r"\b|^\s*(async\s+)?" + quoted + r"\s*\([^)]*\)\s*\{", code, re.M))
    return re.search(r"(?<![A-Za-z0-9_])" + quoted + r"(?![A-Za-z0-9_])", text) is not None


class Tests:
    """The tests CTest lists: the suites and cases of GoogleTest sources some CMakeLists.txt
    builds, and the add_test names."""

    def __init__(self, tree):
        lists = " ".join(tree.code(f) for f in tree.files if f.endswith("CMakeLists.txt"))
        self.cases = set()
        for path in tree.files:
            if not path.endswith(".cpp") or os.path.basename(path) not in lists:
                continue
            for suite, case in re.findall(r"\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)", tree.code(path)):
                self.cases.add((suite, case))
        self.suites = {suite for suite, _ in self.cases}
        self.commands = {}
        for path in tree.files:
            if path.endswith("CMakeLists.txt"):
                for name, rest in re.findall(r"add_test\(\s*NAME\s+(\w+)([^)]*)\)", tree.code(path)):
                    self.commands[name] = (path, rest)

    def named(self, sentence):
        """Whether the sentence names a test that exists (a dotted case, a suite's tests or a CTest name)."""
        for quoted in re.findall(r"`([^`\s]+)`", sentence):
            if tuple(quoted.split(".")) in self.cases or quoted in self.commands:
                return True
        return any(suite in self.suites for suite in re.findall(r"`(\w+)` tests", sentence))


class Unit:
    """A paragraph, list item, table row or row of the folders' block, its lines joined."""

    def __init__(self, path, lines, folders):
        self.path = path
        self.lines = lines  # (number, text)
        self.folders = folders  # the folders a row of the folders' block is about
        self.text = ""
        self.starts = []
        for number, line in lines:
            self.starts.append((len(self.text), number))
            self.text += line.strip() + " "

    def line_of(self, offset):
        number = self.lines[0][0]
        for start, line in self.starts:
            if start <= offset:
                number = line
        return number


def guide_units(tree):
    units = []
    for path in ("HACKING.md", "README.md"):
        lines = tree.text(path).split("\n")
        inside = path == "HACKING.md"
        current = []
        folders = []
        in_block = False
        for number, line in enumerate(lines, 1):
            if path == "README.md" and line.startswith("## "):
                inside = line == "## Layout"
            if not inside:
                continue
            block_row = re.match(r"^    (\S+(?: \S+/)*)\s", line)
            starts_unit = (not line.strip() or re.match(r"^(\d+\.|-|\|) ", line) or line.startswith("#")
                           or (block_row is not None) or (in_block and not line.startswith("    ")))
            if starts_unit and current:
                units.append(Unit(path, current, folders))
                current = []
            in_block = line.startswith("    ")
            folders = block_row.group(1).split() if block_row else ([] if not in_block else folders)
            if line.strip():
                current.append((number, line))
        if current:
            units.append(Unit(path, current, folders))
    return units


def sentences(unit):
    """The unit's sentences with their offsets: a full stop before a capital or a quoted name ends
    one."""
    start = 0
    for match in re.finditer(r"(?<=[.!?])\s+(?=[A-Z`(])|$", unit.text):
        yield start, unit.text[start:match.start()]
        start = match.end()


def expand_braces(word):
    match = re.match(r"^([^{]*)\{([^}]*)\}(.*)$", word)
    if not match:
        return [word]
    return [w for choice in match.group(2).split(",") for w in expand_braces(match.group(1) + choice + match.group(3))]


class Check:
    def __init__(self, root):
        self.tree = Tree(root)
        self.tests = Tests(self.tree)
        self.failures = []

    def fail(self, unit, offset, message):
        self.failures.append(f"{unit.path}:{unit.line_of(offset)}: {message}")

    def resolve(self, unit, name):
        """The one file a path of the guide names, or None after saying why. A bare file name is
        the tree's one file of that name, or the one in the folder the row is about."""
        glob = re.sub(r"<[^>]*>|NAME", "*", name)
        glob = re.sub(r"(^|/)N(/|$)", r"\1*\2", glob)
        found = self.tree.matching(glob)
        if "*" in glob or "/" in glob.rstrip("/") or len(found) <= 1:
            return found
        here = [f for f in found for folder in unit.folders if f == folder.rstrip("/") + "/" + name]
        return here if len(here) == 1 else found

    def check_paths(self, unit):
        for match in re.finditer(r"[A-Za-z0-9_.*<>{},/-]+", unit.text):
            word = match.group(0).rstrip(".,")
            if word.startswith(("/", "build/", "-")) or not ("/" in word or FILE_PATTERN.search(word)):
                continue
            # A slash between words (tvk/win) makes no path: one ends in a slash or an extension, or
            # begins with a folder of the tree.
            if ("/" in word and not word.endswith("/") and not FILE_PATTERN.search(word)
                    and not os.path.isdir(os.path.join(self.tree.root, word.split("/")[0]))):
                continue
            for path in expand_braces(word):
                found = self.resolve(unit, path)
                if not found:
                    self.fail(unit, match.start(), f"{path}: no such path in the tree")
                elif len(found) > 1 and re.fullmatch(r"[A-Za-z0-9_.-]+", path) and "NAME" not in path:
                    self.fail(unit, match.start(), f"{path}: names {len(found)} files ({', '.join(found)}): "
                              "give its folder")

    def quoted_name(self, quoted):
        """The identifier a quoted name stands for (Name::member gives member), or None."""
        if not quoted or re.search(r"\s", quoted) or quoted.startswith("-") or "/" in quoted:
            return None
        if FILE_PATTERN.search(quoted):
            return None
        match = re.match(r"^([A-Z_][A-Z0-9_]*)=", quoted) or re.match(r"^(" + IDENTIFIER + r")\(.*\)$", quoted)
        if match:
            return match.group(1)
        if re.fullmatch(IDENTIFIER + r"(::" + IDENTIFIER + r")*(\[\])?", quoted):
            return quoted.removesuffix("[]")
        return None

    def check_names(self, unit):
        avoided = unit.text.startswith("| ") and not unit.text.startswith("| not |")
        for match in re.finditer(r"`([^`]*)`", unit.text.split(" | ")[1] if avoided else unit.text):
            quoted = match.group(1)
            if re.fullmatch(r"[A-Z]\w*\.[A-Z]\w*", quoted):
                if tuple(quoted.split(".")) not in self.tests.cases:
                    self.fail(unit, match.start(), f"`{quoted}`: no such test")
                continue
            name = self.quoted_name(quoted)
            if name is None or (re.search("[a-z]", name) and "NAME" in name):
                continue
            for part in name.split("::"):
                if not self.tree.named_anywhere(part):
                    self.fail(unit, match.start(), f"`{part}`: in no tracked source file's code")
            suite = re.match(r"`" + re.escape(quoted) + r"` tests", unit.text[match.start():])
            if suite and quoted not in self.tests.suites:
                self.fail(unit, match.start(), f"`{quoted}`: no such suite of tests")

    # A name placed in a file: "`name` in FILE", "`name` (FILE)", "FILE (as `name`)", and the names
    # in "FILE: ...;" up to the next semicolon or closing parenthesis.
    NAMES = r"`[^`\s]+`(?:(?:,\s*|,?\s+and\s+|,?\s+or\s+)`[^`\s]+`)*"
    FILE = r"`?([A-Za-z0-9_./*-]+\.(?:h|cpp|c|sh|cmake|mjs|js|html|txt)|[A-Za-z0-9_.-]+/(?:[A-Za-z0-9_.-]+/)*)`?"

    def placements(self, unit):
        text = unit.text
        for match in re.finditer("(" + self.NAMES + r")(?:\s+in\s+|\s+of\s+|\s*\(\s*(?:as\s+|see\s+)?)" + self.FILE
                                 + r"(?=[\s):,;.]|$)", text):
            yield match.start(), re.findall(r"`([^`]*)`", match.group(1)), match.group(2)
        for match in re.finditer(self.FILE + r"\s*\(\s*as\s+(" + self.NAMES + ")", text):
            yield match.start(), re.findall(r"`([^`]*)`", match.group(2)), match.group(1)
        for match in re.finditer(r"(?:^|[(;]\s*)" + self.FILE + r":\s", text):
            end = match.end()
            depth = 0
            while end < len(text):
                if text[end] == "(":
                    depth += 1
                elif text[end] == ")":
                    if depth == 0:
                        break
                    depth -= 1
                elif text[end] == ";" and depth == 0:
                    break
                end += 1
            names = re.findall(r"`([^`]*)`", text[match.end():end])
            yield match.start(), names, match.group(1)

    def check_placements(self, unit):
        for offset, names, path in self.placements(unit):
            if "NAME" in path or "<" in path:
                continue
            if path.endswith("/"):
                files = [f for f in self.tree.files if f.startswith(path) and not f.startswith("tests/")]
            else:
                files = self.resolve(unit, path)
                if len(files) != 1:
                    continue  # check_paths says why
            for quoted in names:
                if re.fullmatch(r"[A-Z]\w*\.[A-Z]\w*", quoted):
                    continue
                name = self.quoted_name(quoted)
                if name is None or "NAME" in name:
                    continue
                member = name.split("::")[-1]
                if member in self.tests.commands:
                    where, command = self.tests.commands[member]
                    if path.endswith("/") or os.path.basename(files[0]) not in command + where:
                        self.fail(unit, offset, f"`{member}`: the test does not run {path}")
                    continue
                if not any(self.tree.defines(f, member) for f in files):
                    self.fail(unit, offset, f"`{member}`: not defined in {path}")

    # Counts the guide states, each made from the tree: the guide's words, and how the tree's
    # figures are read.
    def counts(self):
        tree = self.tree

        def grab(path, pattern, *groups):
            match = re.search(pattern, tree.code(path), re.M)
            return [int(match.group(g)) for g in groups] if match else None

        return [
            (r"the (\d+) calls", lambda: [len(re.findall(r"^\s*CALL\(", tree.text("soundlib/sound_calls.h"), re.M))]),
            (r"(\d+) of (?:them|the calls) (?:are )?carried out", lambda: [
                len(re.findall(r"^\s*CALL\(\w+,\s*\d+,\s*SUPPORTED\)", tree.text("soundlib/sound_calls.h"), re.M))]),
            (r"(\d+)x(\d+) pixels", lambda: grab("player/runtime/framebuffer.h",
                                                 r"SHOW_WIDTH = (\d+), SHOW_HEIGHT = (\d+)", 1, 2)),
            (r"(\d+) brightness curves of (\d+) bytes", lambda: grab("player/runtime/tables.h",
                                                                     r"curve_table\[(\d+) \* (\d+)\]", 1, 2)),
            (r"each a pattern of (\d+) rows", lambda: grab("content/s3m/s3m_writer.h", r"S3M_ROWS = (\d+);", 1)),
            (r"(\d+)x(\d+) in the show", lambda: grab("player/runtime/framebuffer.h",
                                                   r"SHOW_WIDTH = (\d+), SHOW_HEIGHT = (\d+)", 1, 2)),
            (r"(\d+) are carried out and (\d+) not", lambda: [
                len(re.findall(r"^\s*CALL\(\w+,\s*\d+,\s*SUPPORTED\)", tree.text("soundlib/sound_calls.h"), re.M)),
                len(re.findall(r"^\s*CALL\(\w+,\s*\d+,\s*UNSUPPORTED(_CHANNEL)?\)", tree.text("soundlib/sound_calls.h"),
                               re.M))]),
            (r"clang-format`? \(Debian's, version (\d+)", lambda: grab(".clang-format", r"clang-format (\d+)'s", 1)),
            (r"at most (\w+) layers", lambda: grab("player/runtime/stretch.h", r"SceneLayer layers\[(\d+)\]", 1)),
            (r"for (\d+) seconds", lambda: grab("fuzz/CMakeLists.txt", r"set\(TVK_FUZZ_SECONDS (\d+)", 1)),
            (r"the (\w+) cross toolchains", lambda: [len([f for f in tree.files if re.fullmatch(
                r"cmake/[^/]*-[^/]*\.cmake", f) and "CMAKE_SYSTEM_NAME" in tree.text(f)])]),
        ]

    def check_numbers(self, unit):
        """Every figure HACKING.md gives (in digits or a word from two to twelve) is one of the counts
        made from the tree, or stands in a sentence that names the test that checks it."""
        if unit.path != "HACKING.md" or unit.text.startswith("#"):
            return
        text = unit.text
        covered = {}
        for pattern, compute in self.counts():
            for match in re.finditer(pattern, text, re.I):
                tree_figures = compute()
                for group in range(1, len(match.groups()) + 1):
                    covered[match.start(group)] = True
                    said = match.group(group).lower()
                    said = NUMBER_WORDS.get(said, said)
                    if tree_figures is None or str(said) != str(tree_figures[group - 1]):
                        self.fail(unit, match.start(), f"\"{match.group(0)}\": the tree has "
                                  f"{tree_figures[group - 1] if tree_figures else 'no such figure'}")
        plain = re.sub(r"`[^`]*`", lambda m: " " * len(m.group(0)), text)
        for start, sentence in sentences(unit):
            named = self.tests.named(sentence)
            piece = plain[start:start + len(sentence)]
            for match in re.finditer(r"(?<![\w./\[-])(\d+(?:-\d+)?(?:x\d+)?)(?![\w/\]]|-bit|\.\d)|\b("
                                     + "|".join(NUMBER_WORDS) + r")\b", piece, re.I):
                offset = start + match.start()
                if covered.get(offset) or named:
                    continue
                if match.group(1) and re.match(r"\d+\. ", text[offset:]) and offset == 0:
                    continue  # a list item's number
                self.fail(unit, offset, f"\"{match.group(0)}\": a figure neither made from the tree "
                          "(guide_check.py's counts) nor in a sentence naming the test that checks it")

    def check_failure_claims(self, unit):
        """A sentence saying that something fails or is refused names the test that fails, or for
        the build, the assertion that stops it (a name the tree asserts on) or the warning."""
        if unit.path != "HACKING.md":
            return
        for start, sentence in sentences(unit):
            if not re.search(r"\b(fails?|refuses?)\b", sentence):
                continue
            if self.tests.named(sentence):
                continue
            if re.search(r"\b(build|link|configuring)\b", sentence) and self.build_mechanism(sentence):
                continue
            self.fail(unit, start, "a claim that something fails names no test that exists, nor, for the "
                      "build, a name the build asserts on (static_assert, FATAL_ERROR) or `-Wswitch`")

    def build_mechanism(self, sentence):
        """Whether the sentence names `-Wswitch`, or a name the build asserts on: one a
        static_assert or a CMake FATAL_ERROR holds, or the constexpr function it calls reads."""
        if "`-Wswitch`" in sentence:
            return True
        names = [self.quoted_name(q) for q in re.findall(r"`([^`]*)`", sentence)]
        names += [os.path.splitext(os.path.basename(p))[0] for p in re.findall(r"[\w/]+\.cmake\b", sentence)]
        names = [n for n in names if n]
        for assertion in self.assertions():
            if any(re.search(r"(?<![A-Za-z0-9_])" + re.escape(n) + r"(?![A-Za-z0-9_])", assertion) for n in names):
                return True
        return False

    def assertions(self):
        if not hasattr(self, "asserted"):
            self.asserted = []
            for path in self.tree.sources:
                code = self.tree.code(path)
                if path.endswith(CODE_EXTENSIONS):
                    for statement in re.findall(r"static_assert\s*\((.*?)\);", code, re.S):
                        self.asserted.append(statement)
                        for called in re.findall(r"(" + IDENTIFIER + r")\s*[(<]", statement):
                            body = re.search(r"constexpr\s+bool\s+" + called + r"\b.*?\n}", code, re.S)
                            if body:
                                self.asserted.append(body.group(0))
                elif "FATAL_ERROR" in code:
                    self.asserted += [path + "\n" + code]
        return self.asserted

    def check_nevers(self, unit):
        """"never `call`": the programs' code calls it nowhere but in the files the same unit names."""
        if unit.path != "HACKING.md":
            return
        for match in re.finditer(r"\bnever `(" + IDENTIFIER + r")`", unit.text):
            call = re.compile(r"(?<![A-Za-z0-9_.>])(std::)?" + match.group(1) + r"\s*\(")
            for path in self.tree.sources:
                if (path.split("/")[0] in ("player", "platform", "part1", "host", "soundlib")
                        and path.endswith(CODE_EXTENSIONS) and call.search(self.tree.code(path))
                        and path not in unit.text and os.path.basename(path) not in unit.text):
                    self.fail(unit, match.start(), f"never `{match.group(1)}`: {path} calls it")

    def check_calls_table(self):
        """Each call the table of calls we do not use quotes in its first column is caught by one of
        avoided_calls.sh's patterns, written as a call."""
        text = self.tree.text("HACKING.md")
        script = self.tree.code("tests/layout/avoided_calls.sh")
        patterns = [re.compile(p.replace("[:space:]", r"\s").replace("[:alnum:]", "A-Za-z0-9"))
                    for p in re.findall(r"(?:^check|grep -n -E) '([^']*)'", script, re.M)]
        table = re.search(r"\| not \| instead \|\n\|---\|---\|\n((?:\|.*\n)+)", text)
        if not table or not patterns:
            self.failures.append("HACKING.md: the table of calls we do not use, or avoided_calls.sh's patterns, "
                                 "cannot be read")
            return
        first_line = text[:table.start(1)].count("\n") + 1
        for index, row in enumerate(table.group(1).split("\n")[:-1]):
            for quoted in re.findall(r"`([^`]*)`", row.split("|")[1]):
                use = quoted if re.search(r"[(\[]", quoted) else f"    x = {quoted}(y);"
                if not any(pattern.search(use) for pattern in patterns):
                    self.failures.append(f"HACKING.md:{first_line + index}: `{quoted}`: a call of the table "
                                         "that avoided_calls.sh does not look for")

    def run(self):
        if not self.tree.files or "HACKING.md" not in self.tree.files or "README.md" not in self.tree.files:
            print(f"guide_check: the files of {self.tree.root} cannot be listed, or HACKING.md and README.md "
                  "are not among them")
            return 1
        for unit in guide_units(self.tree):
            self.check_paths(unit)
            self.check_names(unit)
            self.check_placements(unit)
            self.check_numbers(unit)
            self.check_failure_claims(unit)
            self.check_nevers(unit)
        self.check_calls_table()
        for failure in self.failures:
            print(failure)
        return 1 if self.failures else 0


if __name__ == "__main__":
    sys.exit(Check(sys.argv[1]).run())
