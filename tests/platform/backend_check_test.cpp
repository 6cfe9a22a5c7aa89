// The check that a backend fills every operation before it starts.
#include "platform/backend.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const Backend& built_named(const char* name) {
    for (const Backend* backend : backends_built())
        if (std::strcmp(backend->name, name) == 0) return *backend;
    ADD_FAILURE() << "no backend " << name;
    return *backends_built().front();
}

TEST(BackendCheck, EveryBuiltBackendIsComplete) {
    for (const Backend* backend : backends_built()) {
        std::string error;
        EXPECT_TRUE(backend_complete(*backend, &error)) << error;
    }
}

// One operation emptied from each table, the first and last of the longest among them: the
// message names the backend and the operation.
TEST(BackendCheck, AnEmptyOperationIsNamed) {
    static TestControlOps controls;
    const struct {
        const char* slot;
        void (*empty)(Backend& backend);
    } cases[] = {
        {"system.init", [](Backend& b) { b.system.init = nullptr; }},
        {"system.shell_open", [](Backend& b) { b.system.shell_open = nullptr; }},
        {"video.window_open", [](Backend& b) { b.video.window_open = nullptr; }},
        {"video.present", [](Backend& b) { b.video.present = nullptr; }},
        {"video.message_box", [](Backend& b) { b.video.message_box = nullptr; }},
        {"input.set_cursor_visible", [](Backend& b) { b.input.set_cursor_visible = nullptr; }},
        {"audio.open", [](Backend& b) { b.audio.open = nullptr; }},
        {"audio.close", [](Backend& b) { b.audio.close = nullptr; }},
        {"test_controls.locks_fail",
         [](Backend& b) {
             controls = *b.test_controls;
             controls.locks_fail = nullptr;
             b.test_controls = &controls;
         }},
    };
    for (const auto& c : cases) {
        Backend backend = built_named(HEADLESS_BACKEND);
        c.empty(backend);
        std::string error;
        EXPECT_FALSE(backend_complete(backend, &error)) << c.slot;
        EXPECT_EQ(error, std::string("backend 'headless': no ") + c.slot);
    }
}

// A backend without test controls needs none.
TEST(BackendCheck, TestControlsAreOptional) {
    Backend backend = built_named(HEADLESS_BACKEND);
    backend.test_controls = nullptr;
    std::string error;
    EXPECT_TRUE(backend_complete(backend, &error)) << error;
}

} // namespace
