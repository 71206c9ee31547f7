// DebugInspector.cpp -- scene tree and an editing Reflector drawn with Dear ImGui.
#include "platform/ui/DebugInspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {

// Each field becomes a widget bound to the live value.
class EditReflector final : public Reflector {
public:
    // The widgets write straight through the reference they are given, so an edit reaches the
    // component at once and no setter runs.
    void Field(const char* n, bool& v) override { ImGui::Checkbox(L(n), &v); }
    void Field(const char* n, int& v) override { ImGui::DragInt(L(n), &v); }
    void Field(const char* n, float& v) override { ImGui::DragFloat(L(n), &v, 0.01f); }
    void Field(const char* n, std::string& v) override { ImGui::InputText(L(n), &v); }
    // ImGui takes a pointer to consecutive floats, so this relies on x and y lying next to each
    // other in that order; the Vec3 and Color fields need the same of their members.
    void Field(const char* n, Vec2& v) override { ImGui::DragFloat2(L(n), &v.x, 0.5f); }
    void Field(const char* n, Vec3& v) override { ImGui::DragFloat3(L(n), &v.x, 0.05f); }
    void Field(const char* n, Quat& v) override {
        Vec3 e = v.EulerAngles();
        // Written back only on an actual edit; otherwise just displaying a rotation would pass it
        // through Euler angles every frame and could alter it.
        if (ImGui::DragFloat3(L(n), &e.x, 0.5f)) v = Quat::Euler(e);
    }
    void Field(const char* n, Color& v) override { ImGui::ColorEdit4(L(n), &v.r); }
    void EnumField(const char* n, int& v, const char* const* names, int count) override {
        // A value outside the name table shows as "?" and stays as it is until an entry is picked.
        // The index in the table is the value stored.
        const char* cur = (v >= 0 && v < count) ? names[v] : "?";
        if (ImGui::BeginCombo(L(n), cur)) {
            for (int i = 0; i < count; ++i)
                if (ImGui::Selectable(names[i], i == v)) v = i;
            ImGui::EndCombo();
        }
    }
    void RefField(const char* n, Handle& h, const RefKind& kind) override {
        std::string text = "none";
        // References are shown but not edited. A handle that is set but no longer resolves reads
        // "destroyed", while an empty one keeps "none".
        if (Object* o = Object::Resolve(h)) {
            if (auto* g = dynamic_cast<GameObject*>(o)) text = g->transform().Path();
            else if (auto* c = dynamic_cast<Component*>(o)) text = c->transform().Path() + " (" + c->typeName() + ")";
        } else if (h) {
            text = "destroyed";
        }
        ImGui::LabelText(L(n), "%s [%s]", text.c_str(), kind.typeName);
    }
    bool BeginArray(const char* n, size_t& size) override {
        // The first argument is the node's identity and the rest its visible text, so the node
        // stays open when the size in its title changes. TreePop in EndArray is owed only when
        // this returned true.
        if (!ImGui::TreeNode(L(n), "%s [%zu]", L(n), size)) return false;
        int s = static_cast<int>(size);
        // The caller's size changes only for an entry from 0 to 99999; anything else is ignored.
        if (ImGui::InputInt("size", &s) && s >= 0 && s < 100000) size = static_cast<size_t>(s);
        return true;
    }
    void BeginElement(size_t i) override {
        // The index keeps elements with equal field labels apart in ImGui; EndElement must pop it.
        // The text stored next, such as "[3]", is what L() returns for the element's empty name.
        ImGui::PushID(static_cast<int>(i));
        element_ = "[" + std::to_string(i) + "]";
    }
    void EndElement() override { ImGui::PopID(); }
    void EndArray() override { ImGui::TreePop(); }
    bool BeginRecord(const char* n) override { return ImGui::TreeNode(L(n)); }
    void EndRecord() override { ImGui::TreePop(); }

private:
    // Array elements are visited with an empty name.
    const char* L(const char* n) { return n[0] ? n : element_.c_str(); }
    std::string element_ = "value";
};

}  // namespace

void DebugInspector::DrawNode(GameObject& go) {
    // Opening only by the arrow or a double click leaves a single click on the name free for
    // selecting.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (go.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    // The object's address is the identity, so siblings with the same name stay separate. The name
    // goes through "%s" because a percent sign in it would otherwise be read as a format.
    bool open = ImGui::TreeNodeEx(static_cast<void*>(&go), flags, "%s", go.name.c_str());
    if (!go.activeInHierarchy()) ImGui::PopStyleColor();
    // Refers to the last item drawn, so it has to come before the children are drawn.
    if (ImGui::IsItemClicked()) selected_ = Ref<GameObject>(&go);
    if (open) {
        for (Transform* c : go.transform().children()) DrawNode(c->gameObject());
        ImGui::TreePop();
    }
}

void DebugInspector::DrawObject(GameObject& go) {
    // Labels such as "name" repeat for each object; scoping them by address keeps an edit in
    // progress from carrying over to another selection.
    ImGui::PushID(&go);
    ImGui::InputText("name", &go.name);
    ImGui::InputText("tag", &go.tag);
    bool active = go.activeSelf();
    if (ImGui::Checkbox("active", &active)) go.SetActive(active);
    int layer = go.layer();
    if (ImGui::DragInt("layer", &layer, 0.1f, 0, 31)) go.SetLayer(layer);
    Transform& t = go.transform();
    if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        // The widgets edit copies, and each setter runs only when its own widget changed, so an
        // untouched transform is never rewritten.
        Vec3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
        if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.SetLocalPosition(p);
        if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.SetLocalEulerAngles(e);
        if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.SetLocalScale(s);
    }
    EditReflector edit;
    for (auto& c : go.components()) {
        // Two components of one type would share the same header and checkbox identity without
        // this scope, which also covers the fields drawn by reflect.
        ImGui::PushID(c.get());
        bool enabled = c->enabled();
        if (ImGui::Checkbox("##enabled", &enabled)) c->SetEnabled(enabled);
        ImGui::SameLine();
        if (ImGui::CollapsingHeader(c->typeName(), ImGuiTreeNodeFlags_DefaultOpen)) c->reflect(edit);
        ImGui::PopID();
    }
    ImGui::PopID();
}

void DebugInspector::Draw(bool* open) {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    // Used only until ImGui has a size for this window. On a 1920x1080 display it gives 720 by
    // 864; on narrow ones the width leaves 10 pixels at either side.
    ImGui::SetNextWindowSize(ImVec2(std::min(720.0f, io.DisplaySize.x - 20), io.DisplaySize.y * 0.8f),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector", open)) {
        ImGui::BeginChild("tree", ImVec2(ImGui::GetContentRegionAvail().x * 0.4f, 0), true);
        if (Engine* e = Engine::TryGet())
            e->scenes().ForEachScene([&](Scene& s) {
                // Scoped by address so that scenes with equal names do not share their open state.
                ImGui::PushID(&s);
                if (ImGui::TreeNodeEx(s.name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                    for (GameObject* r : s.roots()) DrawNode(*r);
                    ImGui::TreePop();
                }
                ImGui::PopID();
            });
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("fields", ImVec2(0, 0), true);
        // The selection is fetched again each frame and may come back null, in which case the hint
        // is shown.
        if (GameObject* go = selected_.get()) DrawObject(*go);
        else ImGui::TextUnformatted("Select an object.");
        ImGui::EndChild();
    }
    // Outside the if, since ImGui needs End even when the window is collapsed.
    ImGui::End();
}

}  // namespace engine
