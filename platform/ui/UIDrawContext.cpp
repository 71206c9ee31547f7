// UIDrawContext.cpp -- local-space shapes onto an ImGui draw list.
#include "platform/ui/UIDrawContext.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace engine {

namespace {
// Turns shapes given in an element's local units into ImGui draw list primitives. Points go
// through ToPixels, which applies the element's transform, the canvas scale and the y flip, so
// SetElement has to be called before drawing each element. Group alpha is not applied here:
// callers multiply it into the colour first, as UIDropdown::DrawList does.
ImDrawList* DL(void* p) { return static_cast<ImDrawList*>(p); }
ImVec2 V(Vec2 v) { return ImVec2(v.x, v.y); }
}  // namespace

unsigned UIDrawContext::Pack(Color c) const {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)));
}

void UIDrawContext::FillRect(const Rect& r, Color c) {
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    // Bottom left, top left, top right, bottom right: clockwise on screen, the winding ImGui's
    // anti-aliased fills expect.
    Vec2 p0 = ToPixels({r.x, r.y}), p1 = ToPixels({r.x, r.y + r.height}), p2 = ToPixels({r.x + r.width, r.y + r.height}),
         p3 = ToPixels({r.x + r.width, r.y});
    DL(list_)->AddQuadFilled(V(p0), V(p1), V(p2), V(p3), Pack(c));
}

void UIDrawContext::Image(const Rect& r, const void* texture, Vec2 uvMin, Vec2 uvMax, Color c) {
    if (!texture) {
        FillRect(r, c);
        return;
    }
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    Vec2 p0 = ToPixels({r.x, r.y}), p1 = ToPixels({r.x, r.y + r.height}), p2 = ToPixels({r.x + r.width, r.y + r.height}),
         p3 = ToPixels({r.x + r.width, r.y});
    // uv v grows downwards in textures; the rect's y grows upwards.
    DL(list_)->AddImageQuad(const_cast<void*>(texture), V(p0), V(p1), V(p2), V(p3), ImVec2(uvMin.x, uvMax.y),
                            ImVec2(uvMin.x, uvMin.y), ImVec2(uvMax.x, uvMin.y), ImVec2(uvMax.x, uvMax.y), Pack(c));
}

// The fan is left open between the last and first rim points, so a full disc has to repeat its
// first point at the end.
void UIDrawContext::FillFan(Vec2 center, const Vec2* rim, int n, const Rect& uvRect, const void* texture, Vec2 uvMin,
                            Vec2 uvMax, Color c) {
    if (n < 2 || c.a <= 0) return;
    ImDrawList* dl = DL(list_);
    ImTextureID tex = texture ? const_cast<void*>(texture) : static_cast<ImTextureID>(const_cast<void*>(fontTexture_));
    if (texture) dl->PushTextureID(tex);
    // Untextured vertices all sample the font atlas's white texel, which leaves just the vertex
    // colour.
    ImVec2 white = dl->_Data->TexUvWhitePixel;
    auto uv = [&](Vec2 p) -> ImVec2 {
        if (!texture) return white;
        float u = uvRect.width != 0 ? (p.x - uvRect.x) / uvRect.width : 0;
        float v = uvRect.height != 0 ? (p.y - uvRect.y) / uvRect.height : 0;
        return ImVec2(uvMin.x + (uvMax.x - uvMin.x) * u, uvMax.y - (uvMax.y - uvMin.y) * v);
    };
    ImU32 col = Pack(c);
    // The counts must match the writes below: 4 rim points make 5 vertices and 3 triangles,
    // (0,1,2), (0,2,3) and (0,3,4).
    dl->PrimReserve((n - 1) * 3, n + 1);
    // Read after PrimReserve, which may restart vertex numbering, and before PrimWriteVtx, which
    // advances it.
    ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    dl->PrimWriteVtx(V(ToPixels(center)), uv(center), col);
    for (int i = 0; i < n; ++i) dl->PrimWriteVtx(V(ToPixels(rim[i])), uv(rim[i]), col);
    for (int i = 0; i < n - 1; ++i) {
        dl->PrimWriteIdx(base);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    if (texture) dl->PopTextureID();
}

void UIDrawContext::Line(Vec2 a, Vec2 b, Color c, float thickness) {
    if (c.a <= 0) return;
    // Thin lines are held at one pixel: 0.5 units at 1.2 pixels per unit would be 0.6.
    DL(list_)->AddLine(V(ToPixels(a)), V(ToPixels(b)), Pack(c), std::max(1.0f, thickness * pixelScale()));
}

void UIDrawContext::Text(const void* font, float size, Vec2 topLeft, Color c, std::string_view text) {
    if (c.a <= 0 || text.empty() || !font) return;
    float px = size * pixelScale();
    if (px < 1) return;
    Vec2 p = ToPixels(topLeft);
    // Only the position and size follow the transform, so text in a rotated rect still runs
    // horizontally. The origin is floored to whole pixels to keep glyphs sharp.
    DL(list_)->AddText(static_cast<const ImFont*>(font), px, ImVec2(std::floor(p.x), std::floor(p.y)), Pack(c),
                       text.data(), text.data() + text.size());
}

}  // namespace engine
