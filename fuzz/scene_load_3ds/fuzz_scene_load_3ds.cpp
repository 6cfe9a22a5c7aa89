// Feeds arbitrary bytes to the 3DS loader as a file in a scratch folder (named by its full path,
// so that the corpus folders stay where they are), then draws the scene it loaded in every render
// mode; fatal errors jump back here.
#include "player/engine3d/load_3ds.h"
#include "player/engine3d/render_list.h"
#include "player/engine3d/scene.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/startup.h"

#include "fuzz/scratch.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace {

jmp_buf fatal_jump;
char file_path[64];
Scene scene;
uint32_t texture[256 * 256];
uint32_t pixels[320 * 200];

void fatal_catch(const char*) {
    longjmp(fatal_jump, 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[64];
    scratch_path(folder, sizeof folder, "fuzz_3ds_XXXXXX");
    if (!mkdtemp(folder)) abort();
    snprintf(file_path, sizeof file_path, "%s/fuzz.3ds", folder);
    // The loader's warning would flood the output.
    if (!freopen("/dev/null", "w", stdout)) abort();
    framebuffer_size_set(320, 200);
    for (uint32_t i = 0; i < 256 * 256; i++) texture[i] = i * 2654435761u;
    fatal_error_set_hook(fatal_catch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fopen(file_path, "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);
    material_names_clear();
    scene_init(&scene);
    if (setjmp(fatal_jump) == 0) {
        scene_load_3ds(file_path, &scene);
        for (int32_t i = 0; i < scene.object_count; i++) {
            scene.objects[i]->texture = texture;
            scene.objects[i]->render_mode = uint8_t(1 + i % 9);
        }
        scene_render(&scene, pixels);
    }
    scene_release(&scene);
    return 0;
}
