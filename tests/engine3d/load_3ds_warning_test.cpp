// The material name list lives for the whole process: the loader warns only while no file so far
// has named a material.
#include "engine_test_util.h"

#include "content/model3ds/model3ds.h"
#include "player/engine3d/load_3ds.h"
#include "player/engine3d/scene.h"

namespace {

std::string load_output(const Model3ds& model) {
    model3ds_save(model, "scene.3ds");
    Scene scene;
    scene_init(&scene);
    testing::internal::CaptureStdout();
    scene_load_3ds("scene.3ds", &scene);
    std::string output = testing::internal::GetCapturedStdout();
    scene_release(&scene);
    return output;
}

} // namespace

TEST(MaterialWarning, OnlyWhileNoMaterialWasEverNamed) {
    scratch_folder_enter();
    const std::string warning = " - 3DS WARNING : No materials assigned to objects!\n";
    Model3ds bare;
    EXPECT_EQ(load_output(bare), warning);
    EXPECT_EQ(load_output(bare), warning);
    Model3ds dressed;
    dressed.materials = {{"Wood", "wood.jpg"}, {"WOOD", ""}, {"stone", ""}};
    EXPECT_EQ(load_output(dressed), "");
    ASSERT_EQ(material_name_count(), 2);
    EXPECT_STREQ(material_name(0), "Wood");
    EXPECT_STREQ(material_name(1), "stone");
    EXPECT_EQ(load_output(bare), "");
    scratch_folder_leave();
}
