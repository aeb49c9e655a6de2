/*
 * Ties a renderer's registration with the pipeline to its enabled state, and removes it again on
 * destruction.
 */
#include "platform/render/Renderer.h"

#include "platform/render/internal/Pipeline.h"

namespace platform {

Renderer::Renderer() : order_(render_internal::Pipeline::NextCreationOrder()) {}
// A copy takes its own creation order, so it never ties with its source.
Renderer::Renderer(const Renderer& o)
    : Component(o), order_(render_internal::Pipeline::NextCreationOrder()) {}
Renderer::~Renderer() { render_internal::Pipeline::Get().RemoveRenderer(this); }

void Renderer::OnEnable() {
  render_internal::EnsurePresentStep();
  render_internal::Pipeline::Get().AddRenderer(this);
}

void Renderer::OnDisable() { render_internal::Pipeline::Get().RemoveRenderer(this); }

}  // namespace platform
