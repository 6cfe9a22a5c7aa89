// A tool a test needs is missing: a developer's own ctest skips the test; under `make test`
// (TVK_TOOLS_REQUIRED=1), which installs every tool first, the lack is a failure naming it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#define TOOL_MISSING(what)                                                                                   \
    do {                                                                                                     \
        if (std::getenv("TVK_TOOLS_REQUIRED"))                                                               \
            FAIL() << what << " (TVK_TOOLS_REQUIRED: failed rather than skipped)";                           \
        GTEST_SKIP() << what;                                                                                \
    } while (false)
