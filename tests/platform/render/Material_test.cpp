// Materials, property blocks, the shader registry and meshes with several submeshes.
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "support/RenderTestSupport.h"

namespace platform {
namespace {

using testing::PixelCamera;
using testing::PixelNear;

// Checks materials against a shader made by Declaring, then the shader registry, the arrays of a
// property block, and finally real drawing of a two-part mesh, judged by single pixels. The first
// tests work on values alone, while the last sends mesh, materials and camera through a full
// render and reads the target back. The shader registry is shared by the tests: the first one
// registers "Test/A", and the registry test expects that name to be absent when it starts, so the
// fixture has to bring the registry back to its built-in state between tests.
class Render_Material : public testing::RenderTest {
 protected:
  // The definition is moved into the shader, registered under its name, and the same pointer is
  // returned so that a caller can compare it with what Find gives. The fragment function is empty
  // and writes no colours, so these shaders serve property and registry checks, not drawing.
  std::shared_ptr<const Shader> Declaring(const std::string& name) {
    Shader::Definition d;
    d.name = name;
    d.queue = 2500;
    d.properties = {{"_MainTex", ShaderPropertyType::Texture},
                    {"_ToTexture", ShaderPropertyType::Texture, {}, DefaultTexture::Black},
                    {"_k", ShaderPropertyType::Float, {0.25f}},
                    {"_Scale", ShaderPropertyType::Vector, {1, 2, 3, 4}},
                    {"_SrcBlend", ShaderPropertyType::Int, {1}}};
    d.fragment = [](const DrawContext&, const FragmentSpan&, Color*) {};
    auto s = Shader::Create(std::move(d));
    Shader::Register(s);
    return s;
  }
};

TEST_F(Render_Material, ValuesFallBackToTheShaderDefaultsAndSurviveAShaderChange) {
  Material m(Declaring("Test/A"));
  EXPECT_FLOAT_EQ(m.GetFloat("_k"), 0.25f);
  EXPECT_EQ(m.GetVector("_Scale"), (Vector4{1, 2, 3, 4}));
  // A name that neither the material nor its shader knows reads as 0 instead of failing, so
  // HasProperty is the way to tell it from a stored 0.
  EXPECT_EQ(m.GetFloat("_Unknown"), 0.0f);
  EXPECT_TRUE(m.HasProperty("_k"));
  EXPECT_FALSE(m.HasProperty("_Unknown"));
  EXPECT_EQ(m.renderQueue(), 2500);
  EXPECT_EQ(m.GetTexturePropertyNames(), (std::vector<std::string>{"_MainTex", "_ToTexture"}));

  // Ints and floats share one number; ids and names reach the same property.
  m.SetInt("_SrcBlend", 7);
  EXPECT_FLOAT_EQ(m.GetFloat(Shader::PropertyToID("_SrcBlend")), 7.0f);
  m.SetFloat("_k", -2.75f);
  // The conversion cuts towards zero: -2.75 gives -2, where rounding down would give -3.
  EXPECT_EQ(m.GetInt("_k"), -2);
  m.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(m.color(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  auto tex = std::make_shared<Texture>(2, 2);
  m.SetMainTexture(tex);
  EXPECT_EQ(m.mainTexture(), tex);
  EXPECT_EQ(m.GetTexture("_ToTexture"), nullptr);  // unset: the shader's default is used when drawn

  m.EnableKeyword("SATURATION");
  m.EnableKeyword("BLEND_MULTIPLY");
  // Enabling a keyword a second time must neither add a duplicate nor move it, since the list is
  // compared in the order of first enabling.
  m.EnableKeyword("SATURATION");
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"SATURATION", "BLEND_MULTIPLY"}));
  m.DisableKeyword("BLEND_MULTIPLY");
  EXPECT_FALSE(m.IsKeywordEnabled("BLEND_MULTIPLY"));

  // Replacing the shader keeps keywords and values; a copy is independent.
  m.SetShader(Shader::Find(kUnlitTextureShader));
  EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
  EXPECT_FLOAT_EQ(m.GetFloat("_k"), -2.75f);
  // Unlike the values, the queue follows the new shader: 2500 came from the old definition and was
  // not set on the material itself.
  EXPECT_EQ(m.renderQueue(), Shader::kQueueTransparent);
  Material copy(m);
  copy.SetFloat("_k", 9);
  copy.DisableKeyword("SATURATION");
  EXPECT_FLOAT_EQ(m.GetFloat("_k"), -2.75f);
  EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
  // The copy has its own values but refers to the same texture object; the pixels are not
  // duplicated.
  EXPECT_EQ(copy.mainTexture(), tex);
  // The blend state reads the codes (defaults of the unlit shader: 5, 10, 0).
  Material unlit(Shader::Find(kUnlitTextureShader));
  EXPECT_EQ(unlit.blendState(), (BlendState{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOp::Add}));
  // Only the destination factor and the operation change here, so the source code stays 5
  // (SrcAlpha), while 1 reads as One and 4 as Max.
  unlit.SetInt(kDstBlendProperty, 1);
  unlit.SetInt(kBlendOpProperty, 4);
  EXPECT_EQ(unlit.blendState(), (BlendState{BlendFactor::SrcAlpha, BlendFactor::One, BlendOp::Max}));
}

TEST_F(Render_Material, RegistryFindsByNameAndResets) {
  EXPECT_TRUE(Shader::Find(kUnlitTextureShader));
  EXPECT_FALSE(Shader::Find("Test/A"));
  auto first = Declaring("Test/A");
  EXPECT_EQ(Shader::Find("Test/A"), first);
  auto second = Declaring("Test/A");
  EXPECT_EQ(Shader::Find("Test/A"), second);  // a later registration replaces
  Shader::Unregister("Test/A");
  EXPECT_FALSE(Shader::Find("Test/A"));
  Declaring("Test/B");
  // The reset drops shaders added by the tests but keeps the built-in unlit one, which is looked
  // up again below.
  Shader::ResetRegistry();
  EXPECT_FALSE(Shader::Find("Test/B"));
  EXPECT_TRUE(Shader::Find(kUnlitTextureShader));
  // The second name is put together at run time, so equal ids must come from comparing the text
  // and not the address of a literal. Case counts, as the next check shows.
  EXPECT_EQ(Shader::PropertyToID("_k"), Shader::PropertyToID(std::string("_") + "k"));
  EXPECT_NE(Shader::PropertyToID("_k"), Shader::PropertyToID("_K"));
}

TEST_F(Render_Material, PropertyBlockHoldsArraysAndReusesTheirStorage) {
  MaterialPropertyBlock block;
  EXPECT_TRUE(block.isEmpty());
  std::vector<Vector4> a(170), b(170);
  for (int i = 0; i < 170; ++i) {
    // The index goes into x for one array and into y for the other, so a mix-up shows: element 3
    // is (3, 0, 0, 1) in a and (0, 3, 0, 1) in b.
    a[static_cast<std::size_t>(i)] = {static_cast<float>(i), 0, 0, 1};
    b[static_cast<std::size_t>(i)] = {0, static_cast<float>(i), 0, 1};
  }
  block.SetVectorArray("_BufferA", a);
  block.SetVectorArray("_BufferB", b);
  // The address is kept only to be compared after the second set. An array of the same length must
  // be copied into the storage already there, which the block does not allocate anew.
  const Vector4* storage = block.GetVectorArray("_BufferA").data();
  ASSERT_EQ(block.GetVectorArray("_BufferA").size(), 170u);
  EXPECT_EQ(block.GetVectorArray("_BufferB")[169], (Vector4{0, 169, 0, 1}));
  block.SetVectorArray("_BufferA", b);
  EXPECT_EQ(block.GetVectorArray("_BufferA").data(), storage);
  EXPECT_EQ(block.GetVectorArray("_BufferA")[3], (Vector4{0, 3, 0, 1}));
  EXPECT_TRUE(block.GetVectorArray("_BufferC").empty());
  block.Clear();
  EXPECT_TRUE(block.isEmpty());
  EXPECT_TRUE(block.GetVectorArray("_BufferA").empty());
}

TEST_F(Render_Material, MeshRendererDrawsEachSubmeshWithItsMaterial) {
  auto mesh = std::make_shared<Mesh>();
  // Two 8 × 8 squares side by side, vertices 0 to 3 on the left and 4 to 7 on the right. The
  // corners at x = 8 appear twice because each side needs its own vertex colour there, white or
  // half grey.
  mesh->vertices = {{0, 0, 0}, {8, 0, 0}, {0, 8, 0}, {8, 8, 0}, {8, 0, 0}, {16, 0, 0}, {8, 8, 0}, {16, 8, 0}};
  mesh->colors = {Color::White(), Color::White(), Color::White(), Color::White(),
                  {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}};
  // Indices count from the start of the shared vertex array, not from the start of their submesh,
  // so the right square uses 4 to 7.
  const std::uint16_t left[] = {0, 2, 1, 2, 3, 1}, right[] = {4, 6, 5, 6, 7, 5};
  mesh->SetIndices(left, MeshTopology::Triangles, 0);
  mesh->SetIndices(right, MeshTopology::Triangles, 1);
  mesh->RecalculateBounds();
  EXPECT_EQ(mesh->subMeshCount(), 2);
  auto rt = RenderTexture::GetTemporary(16, 8);
  Camera* cam = PixelCamera(16, 8, rt);
  GameObject* o = GameObject::Create("mesh");
  MeshRenderer* r = o->AddComponent<MeshRenderer>();
  r->SetMesh(mesh);
  auto red = testing::UnlitMaterial();
  red->SetColor({1, 0, 0, 1});
  auto green = testing::UnlitMaterial();
  green->SetColor({0, 1, 0, 1});
  // Materials pair with submeshes by position: red draws submesh 0 and green submesh 1.
  r->SetMaterials({red, green});
  cam->Render();
  EXPECT_TRUE(PixelNear(*rt, 3, 3, {255, 0, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 12, 3, {0, 128, 0, 255}));  // vertex colour 0.5 × green
  EXPECT_EQ(r->bounds().size().x, 16.0f);
  // One material: the second submesh is not drawn.
  r->SetMaterial(red);
  // The target still holds green at (12, 3) from the first render, so black there also shows that
  // the camera clears before it draws.
  cam->Render();
  EXPECT_TRUE(PixelNear(*rt, 12, 3, {0, 0, 0, 255}, 0));
  // Disabled renderers draw nothing.
  r->SetEnabled(false);
  cam->Render();
  EXPECT_TRUE(PixelNear(*rt, 3, 3, {0, 0, 0, 255}, 0));
}

}  // namespace
}  // namespace platform
