// Materials, renderers' shared and own materials, procedural textures, primitives and batching.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/StaticBatcher.h"

using namespace engine;

namespace {

// Checks materials, generated meshes and textures, and the merging of static renderers, by reading
// their data without drawing. The fixture holds an engine with an empty scene, and Make puts a
// coloured renderer into it. Renderers with the same look share one material until a test asks for
// an own copy, and the batcher groups static renderers by that material. Batching tests therefore
// call Update first and then read the batches, whose vertices are already in world space. Tests
// that need no scene use a plain suite without the fixture.
class RenderObjects : public ::testing::Test {
protected:
    void SetUp() override { engine.scenes().NewScene("objects"); }
    MeshRenderer* Make(const char* name, Color c, bool isStatic = false, Vec3 pos = {}) {
        GameObject* go = CreateGameObject(name);
        go->transform().SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->color = c;
        r->isStatic = isStatic;
        return r;
    }
    Engine engine;
};

}  // namespace

TEST(Material, named_colour_properties) {
    Material m;
    EXPECT_TRUE(m.HasProperty("_BaseColor"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_FALSE(m.HasProperty("_Tint"));
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::White());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
    m.SetColor("_BaseColor", Color::Green());
    EXPECT_EQ(m.color(), Color::Green());
    EXPECT_FALSE(m.transparent());
    // Setting a colour under a new name creates the property, and Clone has to carry it along with
    // the built-in ones.
    m.SetColor("_Tint", Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_TRUE(m.HasProperty("_Tint"));
    EXPECT_EQ(m.GetColor("_Tint"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    size_t warnings = Log::Count(LogLevel::Warning);
    // An unknown name gives a clear colour and exactly one warning, and reading it does not stop
    // the program.
    EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
    // Transparency follows the alpha of the base colour: 0.5 turns it on, while the opaque green
    // before it did not.
    m.SetColor("_BaseColor", Color{1, 1, 1, 0.5f});
    EXPECT_TRUE(m.transparent());
    auto copy = m.Clone();
    // A clone has its own id, so code that tells materials apart by id does not mix up the two.
    EXPECT_NE(copy->id(), m.id());
    EXPECT_EQ(copy->GetColor("_Tint"), m.GetColor("_Tint"));
}

TEST_F(RenderObjects, same_look_shares_a_material_and_material_gives_an_own_copy) {
    MeshRenderer* a = Make("A", Color::Red());
    MeshRenderer* b = Make("B", Color::Red());
    MeshRenderer* c = Make("C", Color::Blue());
    // Compares pointers: equal colours have to give the same material object, which is what lets
    // such renderers end up in one batch.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_NE(a->sharedMaterial(), c->sharedMaterial());

    // The code lock turns only its own renderer green.
    a->material()->SetColor("_BaseColor", Color::Green());
    EXPECT_EQ(a->sharedMaterial()->color(), Color::Green());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::Red());
    // The copy is made once. A fresh one on each call would lose the earlier colour change and
    // break batching again and again.
    EXPECT_EQ(a->material(), a->material());

    // Changing the shared material changes every renderer that shares it.
    auto shared = Material::Create();
    b->SetSharedMaterial(shared);
    c->SetSharedMaterial(shared);
    b->sharedMaterial()->SetColor(Color::Gray());
    EXPECT_EQ(c->sharedMaterial()->color(), Color::Gray());
}

TEST_F(RenderObjects, scene_fields_build_the_mesh_and_look) {
    // The component is added by its name string below, and that lookup finds nothing until the
    // types are registered.
    registerRenderComponents(ComponentRegistry::Get());
    auto m = Material::Create();
    m->SetTexture("metal");
    Material::Register("rail", m);
    GameObject* go = CreateGameObject("Ramp");
    auto* r = static_cast<MeshRenderer*>(go->AddComponent("MeshRenderer"));
    ASSERT_NE(r, nullptr);
    // Mesh and size are set after the component is added, so mesh() has to build from the current
    // fields and not from those at creation.
    r->meshName = "wedge";
    r->size = {2, 1, 4};
    EXPECT_EQ(r->mesh()->name, "wedge");
    EXPECT_NEAR(r->mesh()->bounds().Size().z, 4.0f, 1e-5f);
    r->materialName = "rail";
    EXPECT_EQ(r->sharedMaterialPtr(), m);

    size_t warnings = Log::Count(LogLevel::Warning);
    GameObject* bad = CreateGameObject("Bad");
    auto* br = bad->AddComponent<MeshRenderer>();
    br->meshName = "teapot";
    br->materialName = "nothing";
    // An unknown mesh name falls back to a box and an unknown material name to a usable material.
    // Each lookup is made once here, which gives the two warnings counted below.
    EXPECT_EQ(br->mesh()->name, "box");
    EXPECT_NE(br->sharedMaterial(), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 2);
    // The library is shared by the whole program, so "rail" would otherwise stay registered for
    // the tests that follow.
    Material::ClearLibrary();
}

TEST(Mesh, primitives_fit_their_size_with_unit_normals_and_front_facing_winding) {
    const Vec3 size{2, 3, 4};
    struct Case {
        PrimitiveType type;
        Vec3 extent;
    } cases[] = {
        {PrimitiveType::Box, size},      {PrimitiveType::Plane, {2, 0, 4}}, {PrimitiveType::Cylinder, size},
        {PrimitiveType::Sphere, size},   {PrimitiveType::Capsule, size},    {PrimitiveType::Wedge, size},
    };
    for (const Case& c : cases) {
        // The coarse form has to meet the same size, normal and winding rules as the full one, so
        // it can replace it without a visible jump in size.
        for (bool coarse : {false, true}) {
            SCOPED_TRACE(std::string(Mesh::PrimitiveName(c.type)) + (coarse ? " coarse" : ""));
            auto m = Mesh::Build(c.type, size, false, coarse);
            ASSERT_FALSE(m->indices.empty());
            EXPECT_EQ(m->indices.size() % 3, 0u);
            Vec3 ext = m->bounds().Size();
            EXPECT_NEAR(ext.x, c.extent.x, 1e-3f);
            EXPECT_NEAR(ext.y, c.extent.y, 1e-3f);
            EXPECT_NEAR(ext.z, c.extent.z, 1e-3f);
            // Centred on the origin.
            EXPECT_NEAR(m->bounds().Center().x, 0, 1e-3f);
            EXPECT_NEAR(m->bounds().Center().y, 0, 1e-3f);
            // The origin serves as the centre. A plane's normals are at right angles to its
            // positions, so the dot product is 0 and the small negative tolerance lets it pass.
            int outward = 0;
            for (const MeshVertex& v : m->vertices) {
                EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-3f);
                // Normals of a convex solid point away from its centre.
                if (Dot(v.normal, v.position) >= -1e-4f) ++outward;
            }
            EXPECT_EQ(outward, static_cast<int>(m->vertices.size()));
            for (size_t i = 0; i < m->indices.size(); i += 3) {
                const MeshVertex& a = m->vertices[m->indices[i]];
                const MeshVertex& b = m->vertices[m->indices[i + 1]];
                const MeshVertex& cc = m->vertices[m->indices[i + 2]];
                // The length of this product is twice the triangle's area and its sign gives the
                // winding. Collapsed triangles are near zero, and correct ones point against the
                // vertex normals.
                Vec3 cross = Cross(b.position - a.position, cc.position - a.position);
                // No collapsed triangles (the poles); GL's counter-clockwise front face in a
                // left-handed view space.
                EXPECT_GT(cross.SqrLength(), 1e-12f) << "triangle " << i / 3;
                EXPECT_LT(Dot(cross, a.normal + b.normal + cc.normal), 0) << "triangle " << i / 3;
            }
            const bool round = c.type == PrimitiveType::Cylinder || c.type == PrimitiveType::Sphere ||
                               c.type == PrimitiveType::Capsule;
            if (coarse) {
                const size_t full = Mesh::Build(c.type, size)->triangleCount();
                // Round shapes save triangles by using fewer facets. Boxes, planes and wedges have
                // none to drop, so their coarse form has the same count.
                if (round) EXPECT_LT(m->triangleCount(), full);
                else EXPECT_EQ(m->triangleCount(), full);
            }
        }
    }
}

TEST(Mesh, world_uv_measures_metres_and_primitives_are_cached) {
    auto unit = Mesh::Build(PrimitiveType::Plane, {6, 0, 2}, false);
    auto metres = Mesh::Build(PrimitiveType::Plane, {6, 0, 2}, true);
    auto maxU = [](const Mesh& m) {
        float u = 0;
        for (auto& v : m.vertices) u = std::max(u, v.uv.x);
        return u;
    };
    // Without world units the texture stretches once over the 6 m plane. With them u counts metres
    // and reaches 6, so the texture keeps its scale on meshes of different size.
    EXPECT_FLOAT_EQ(maxU(*unit), 1.0f);
    EXPECT_FLOAT_EQ(maxU(*metres), 6.0f);
    // Pointer equality shows that the same type and size return one cached mesh. A change in a
    // single dimension must give a different one.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box, {1, 2, 3}), Mesh::Primitive(PrimitiveType::Box, {1, 2, 3}));
    EXPECT_NE(Mesh::Primitive(PrimitiveType::Box, {1, 2, 3}), Mesh::Primitive(PrimitiveType::Box, {1, 2, 4}));
}

TEST(ProceduralTexture, every_kind_differs_between_packs_tiles_and_is_deterministic) {
    for (const std::string& kind : ProceduralTexture::Kinds()) {
        SCOPED_TRACE(kind);
        TextureImage worn, clean, again;
        ASSERT_TRUE(ProceduralTexture::Generate(kind, 0, 64, worn));
        // The second argument picks the pack. Index 0 is generated twice to show that equal input
        // gives equal bytes, and index 1 has to look different.
        ASSERT_TRUE(ProceduralTexture::Generate(kind, 1, 64, clean));
        ASSERT_TRUE(ProceduralTexture::Generate(kind, 0, 64, again));
        EXPECT_EQ(worn.rgba, again.rgba);
        EXPECT_NE(worn.rgba, clean.rgba);
        // A pattern, not a flat colour.
        std::set<uint32_t> colours;
        // Four bytes make a pixel. Red, green and blue are packed into one number and alpha is
        // left out, so the set counts visible colours.
        for (size_t i = 0; i < worn.rgba.size(); i += 4)
            colours.insert(worn.rgba[i] << 16 | worn.rgba[i + 1] << 8 | worn.rgba[i + 2]);
        EXPECT_GT(colours.size(), 20u);
        // Seamless: the jump across the wrap is no larger than typical neighbour jumps.
        auto px = [&](int x, int y, int ch) { return static_cast<int>(worn.rgba[(y * 64 + x) * 4 + ch]); };
        // Sums colour differences over the 64 rows, once across the left and right edges and once
        // between two middle columns. The limit is three times the middle sum plus 1536, which is
        // 8 levels per sample, so smooth textures are not failed for small noise.
        long wrapJump = 0, innerJump = 0;
        for (int y = 0; y < 64; ++y)
            for (int ch = 0; ch < 3; ++ch) {
                wrapJump += std::abs(px(63, y, ch) - px(0, y, ch));
                innerJump += std::abs(px(31, y, ch) - px(32, y, ch));
            }
        EXPECT_LT(wrapJump, innerJump * 3 + 64 * 3 * 8);
    }
    TextureImage img;
    EXPECT_FALSE(ProceduralTexture::Generate("marble", 0, 8, img));
    // The image is given its size even when the kind is unknown, so a caller still gets something
    // of the requested width.
    EXPECT_EQ(img.width, 8);
}

TEST_F(RenderObjects, static_renderers_merge_per_material_and_rebuild_on_change) {
    MeshRenderer* a = Make("A", Color::Red(), true, {0, 0, 0});
    Make("B", Color::Red(), true, {5, 0, 0});
    MeshRenderer* c = Make("C", Color::Blue(), true, {0, 0, 5});
    Make("Mover", Color::Red(), false);
    StaticBatcher batcher;
    EXPECT_TRUE(batcher.Update());
    // Two colours make two batches. The red Mover is not static, so it stays out although it
    // shares the material of A and B.
    ASSERT_EQ(batcher.batches().size(), 2u);
    EXPECT_EQ(batcher.memberCount(), 3u);
    // The order of the batches is not fixed, so the red one is found by its material. The pointer
    // is read before the later changes cause a rebuild.
    const StaticBatch* red = batcher.batches()[0]->material == a->sharedMaterialPtr() ? batcher.batches()[0].get()
                                                                                     : batcher.batches()[1].get();
    EXPECT_EQ(red->members.size(), 2u);
    EXPECT_EQ(red->mesh.vertices.size(), 2 * a->mesh()->vertices.size());
    // Baked into world space: the second box sits around x = 5.
    EXPECT_NEAR(red->mesh.bounds().max.x, 5.5f, 1e-4f);
    // Nothing has changed since the first call, so no rebuild is reported. Without this a batcher
    // that rebuilds each frame would pass.
    EXPECT_FALSE(batcher.Update());

    // Moving, disabling or re-materialling a static renderer rebuilds.
    c->transform().SetPosition({0, 0, 9});
    EXPECT_TRUE(batcher.Update());
    c->SetEnabled(false);
    EXPECT_TRUE(batcher.Update());
    // C was the one blue member, so its batch disappears and the red one remains.
    EXPECT_EQ(batcher.batches().size(), 1u);
    // Asking for an own material takes A out of the shared red one, so A and B now form a batch
    // each.
    a->material()->SetColor(Color::Green());
    EXPECT_TRUE(batcher.Update());
    EXPECT_EQ(batcher.batches().size(), 2u);
    EXPECT_FALSE(batcher.Update());
}

namespace {

// The triangles and vertices a static renderer contributes to its (own-material) batch.
struct Baked {
    size_t tris = 0, verts = 0;
    int facingDown = 0;  // triangles whose vertex normals all point down
};
// Finds the batch by the renderer's material, so the numbers belong to this renderer only if no
// other static one shares that material. Tests give each object its own colour for this reason.
Baked BakedOf(const StaticBatcher& batcher, MeshRenderer* r) {
    for (const auto& b : batcher.batches()) {
        if (b->material != r->sharedMaterialPtr()) continue;
        // Only the first fullCount indices are walked, which hold the full-detail triangles. The
        // vertex count is that of the batch's whole mesh.
        Baked out{b->fullCount / 3, b->mesh.vertices.size(), 0};
        for (uint32_t i = 0; i < b->fullCount; i += 3) {
            bool down = true;
            // A triangle counts when its three normals point almost straight down, so the sides of
            // a box or barrel are not included.
            for (uint32_t k = 0; k < 3; ++k) down = down && b->mesh.vertices[b->mesh.indices[i + k]].normal.y < -0.9f;
            out.facingDown += down;
        }
        return out;
    }
    // Records a failure without stopping the test. The zero counts returned next then fail the
    // caller's checks as well.
    ADD_FAILURE() << "no batch for " << r->gameObject().name;
    return {};
}

}  // namespace

TEST_F(RenderObjects, faces_against_or_inside_static_opaque_boxes_are_left_out_of_batches) {
    struct Case {
        const char* what;
        float crateY;       // a 1 m crate's centre; the ground's top is at y = 0
        float crateX;
        bool groundStatic;
        float groundAlpha;
        size_t crateTris;   // of 12
    } cases[] = {
        {"resting on the ground: no bottom", 0.5f, 0, true, 1, 10},
        {"sunk 5 cm into the ground", 0.45f, 0, true, 1, 10},
        {"5 cm above the ground", 0.55f, 0, true, 1, 12},
        {"overhanging the ground's edge", 0.5f, 4.8f, true, 1, 12},
        {"on a moving ground", 0.5f, 0, false, 1, 12},
        {"on a see-through ground", 0.5f, 0, true, 0.5f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps the previous ground and crate from hiding faces in this
        // one.
        engine.scenes().NewScene("hidden");
        MeshRenderer* ground = Make("Ground", {0.4f, 0.3f, 0.2f, c.groundAlpha}, c.groundStatic, {0, -0.1f, 0});
        ground->size = {10, 0.2f, 10};
        // The crate is 1 m wide. At x = 4.8 it reaches 5.3, past the ground's edge at 5, so its
        // bottom is partly visible and must stay whole.
        MeshRenderer* crate = Make("Crate", Color::Red(), true, {c.crateX, c.crateY, 0});
        StaticBatcher batcher;
        batcher.Update();
        const Baked baked = BakedOf(batcher, crate);
        EXPECT_EQ(baked.tris, c.crateTris);
        // The vertices only the dropped face used go too.
        EXPECT_EQ(baked.verts, c.crateTris * 2);
        EXPECT_EQ(baked.facingDown, c.crateTris == 12 ? 2 : 0);
        // A moving ground has no batch to look up, so the check is limited to the cases with a
        // static, opaque ground.
        if (c.groundStatic && c.groundAlpha == 1) {
            EXPECT_EQ(BakedOf(batcher, ground).tris, 12u) << "a smaller box hides nothing of the ground";
        }
        // The counter must agree with the mesh: 2 when the bottom is dropped and 0 when it is
        // kept.
        EXPECT_EQ(batcher.hiddenTriangles(), 12 - c.crateTris);
    }
}

TEST_F(RenderObjects, adjoining_panels_drop_their_shared_ends_and_a_barrel_its_buried_cap) {
    // Two wall panels end to end, up in the air: each loses the end that touches the other.
    MeshRenderer* left = Make("Left", Color::Red(), true, {-1, 5, 0});
    MeshRenderer* right = Make("Right", Color::Blue(), true, {1, 5, 0});
    // The panels are 2 m long and centred at x = -1 and 1, so they meet at x = 0. Their colours
    // differ, which shows that a face can be hidden by an object in another batch.
    left->size = right->size = {2, 1, 0.2f};
    // A barrel on the ground: its bottom cap goes, in the full and the coarse form alike.
    MeshRenderer* ground = Make("Ground", Color::Green(), true, {0, -0.1f, 0});
    ground->size = {10, 0.2f, 10};
    // At 0.9 m high and centred at 0.45 the barrel's bottom lies exactly on the ground's top at y
    // = 0.
    MeshRenderer* barrel = Make("Barrel", Color::White(), true, {3, 0.45f, 3});
    barrel->meshName = "cylinder";
    barrel->size = {0.6f, 0.9f, 0.6f};
    StaticBatcher batcher;
    batcher.Update();
    EXPECT_EQ(BakedOf(batcher, left).tris, 10u);
    EXPECT_EQ(BakedOf(batcher, right).tris, 10u);
    // A cylinder of s facets has 2s side and 2(s - 2) cap triangles.
    auto capOf = [](size_t tris) { return (tris + 4) / 4 - 2; };
    const size_t full = barrel->mesh()->triangleCount(), coarse = barrel->coarseMesh()->triangleCount();
    const Baked baked = BakedOf(batcher, barrel);
    EXPECT_EQ(baked.tris, full - capOf(full));
    EXPECT_EQ(baked.facingDown, 0);
    // Two triangles for each panel end, plus the barrel's cap in both levels of detail. The panels
    // add nothing for a coarse form, as a box has the same triangles in both.
    EXPECT_EQ(batcher.hiddenTriangles(), 2 + 2 + capOf(full) + capOf(coarse));
}
