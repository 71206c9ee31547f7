// Object.cpp -- the handle table, transforms, components and game objects.
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"

namespace engine {

namespace {
// One entry of the handle table. A handle holds an index and the generation it was issued with,
// and is valid while the two generations agree.
struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};
// Main thread only, like every engine object.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // index 0 stays empty: the null handle
    return slots;
}
// Indexes whose object is gone, reused last in, first out.
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
size_t g_live = 0;
// One counter for all transforms, so each mark yields a version no other mark has had, and a
// reader can detect a change by comparing versions.
uint64_t g_transformVersion = 1;
}  // namespace

// Takes a freed slot if there is one, else grows the table. If the object in slot 5, generation 1,
// dies, the next object gets {5, 2}, and the old handle {5, 1} resolves to null.
Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].ptr = this;
    handle_ = {index, slots[index].generation};
    ++g_live;
}

// Runs after the derived destructors, so the handle still resolves while a GameObject destroys its
// components.
Object::~Object() {
    auto& slot = Slots()[handle_.index];
    slot.ptr = nullptr;
    // The new generation invalidates the handles already given out before the index can be reused.
    ++slot.generation;
    FreeSlots().push_back(handle_.index);
    --g_live;
    ++destroyCount_;
}

Object* Object::Resolve(Handle h) {
    auto& slots = Slots();
    // Index 0 is the null handle; an index past the table was not issued by it.
    if (h.index == 0 || h.index >= slots.size()) return nullptr;
    const Slot& s = slots[h.index];
    return s.generation == h.generation ? s.ptr : nullptr;
}

size_t Object::LiveCount() { return g_live; }

uint32_t detail::NextComponentTypeIndex() {
    static uint32_t next = 0;
    // The first index is 1, so 0 is not given to a type.
    return ++next;
}

// ---------------------------------------------------------------- Transform

void Transform::MarkDirty() {
    // An already dirty transform is not skipped: its version must still move and its hook must
    // still run for this write. The recursion covers the subtree, because the children's world
    // matrices include this one.
    dirty_ = true;
    version_ = ++g_transformVersion;
    if (hook_) hook_(hookContext_);
    for (Transform* c : children_) c->MarkDirty();
}

namespace {
// The list of the batch open on this thread, or null when writes mark at once.
thread_local std::vector<Transform*>* t_poseBatch = nullptr;
}  // namespace

Transform::PoseBatch::PoseBatch() {
    // A batch inside another leaves outer_ alone, so its writes join the outer list and are marked
    // when the outer one ends.
    if (t_poseBatch) return;
    t_poseBatch = &written_;
    outer_ = true;
}

Transform::PoseBatch::~PoseBatch() {
    if (!outer_) return;
    // Cleared before the marking, so a pose written by a hook is marked directly and does not grow
    // the list being walked.
    t_poseBatch = nullptr;
    // A written transform below another written one is marked by that one's pass.
    for (Transform* t : written_) {
        bool covered = false;
        // Looks up the whole chain, not just at the parent. With A above B above C, and A and C
        // written, C finds A through B and is skipped, since marking A reaches C.
        for (const Transform* p = t->parent_; p && !covered; p = p->parent_) covered = p->batched_;
        if (!covered) t->MarkDirty();
    }
    // A separate loop, because the flags of all written transforms must stand until the last
    // coverage test is done.
    for (Transform* t : written_) t->batched_ = false;
}

void Transform::PoseWritten() {
    // Inside a batch the mark is put off, so a clean transform keeps returning its old world
    // matrix until the batch ends, while rotation() and lossyScale() already see the new local
    // values.
    if (!t_poseBatch) return MarkDirty();
    // Listed once however often it is written; the batch needs only the final values.
    if (batched_) return;
    batched_ = true;
    t_poseBatch->push_back(this);
}

uint64_t Transform::version() const { return version_; }

const Mat4& Transform::localToWorldMatrix() const {
    // Rebuilt on demand, parents first through the recursion. This relies on MarkDirty reaching
    // all descendants: a clean flag must mean that no ancestor has changed either.
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorldMatrix();
    // The translation sits in m[3], the fourth group of the matrix.
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::SetPosition(Vec3 p) {
    // Tested before the conversion, so the warning is about the caller's value and not a result
    // computed from it.
    if (!p.IsFinite()) {
        Log::Warning("Transform '" + Path() + "': ignored a non-finite position");
        return;
    }
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Composed up the parent chain from local rotations, not taken from the matrix, which also holds
// scale. Normalizing keeps rounding from building up along a deep chain.
Quat Transform::rotation() const { return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_; }

void Transform::SetRotation(const Quat& q) {
    // Since world = parent * local, local = inverse(parent) * world.
    SetLocalRotation(parent_ ? (Inverse(parent_->rotation()) * q) : q);
}

void Transform::SetPositionAndRotation(Vec3 p, const Quat& q) {
    // The local values SetRotation and SetPosition would write (neither reads this transform's
    // own pose), with one mark of the subtree instead of two.
    const Quat lq = parent_ ? Inverse(parent_->rotation()) * q : q;
    const Vec3 lp = p.IsFinite() && parent_ ? parent_->InverseTransformPoint(p) : p;
    // Any non-finite value takes the separate setters, so the valid half is still applied and the
    // bad half is warned about.
    if (!p.IsFinite() || !lp.IsFinite() || !lq.IsFinite()) {
        SetRotation(q);  // the warnings, in their order
        SetPosition(p);
        return;
    }
    SetLocalPositionAndRotation(lp, lq);
}

void Transform::SetLocalPosition(Vec3 p) {
    if (!p.IsFinite()) {
        Log::Warning("Transform '" + Path() + "': ignored a non-finite position");
        return;
    }
    localPosition_ = p;
    PoseWritten();
}

namespace {
// Sampled and composed rotations are unit to rounding already; dividing them again costs a
// square root and four divisions per write for no visible change.
inline Quat UnitRotation(const Quat& q) {
    const float l2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The test is on the squared length, so 2e-6 allows an error of about 1e-6 in the length. A
    // squared length of 1.000001 is kept; 1.01 is normalized.
    return std::fabs(l2 - 1.0f) <= 2e-6f ? q : q.Normalized();
}
}  // namespace

void Transform::SetLocalRotation(const Quat& q) {
    if (!q.IsFinite()) {
        Log::Warning("Transform '" + Path() + "': ignored a non-finite rotation");
        return;
    }
    localRotation_ = UnitRotation(q);
    PoseWritten();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, const Quat& q) {
    const bool posOk = p.IsFinite(), rotOk = q.IsFinite();
    if (!posOk) Log::Warning("Transform '" + Path() + "': ignored a non-finite position");
    if (!rotOk) Log::Warning("Transform '" + Path() + "': ignored a non-finite rotation");
    // Each half is judged alone: a bad position does not block a good rotation. Only when both are
    // bad is nothing written or marked.
    if (!posOk && !rotOk) return;
    if (posOk) localPosition_ = p;
    if (rotOk) localRotation_ = UnitRotation(q);
    PoseWritten();
}

void Transform::SetLocalScale(Vec3 s) {
    if (!s.IsFinite()) {
        Log::Warning("Transform '" + Path() + "': ignored a non-finite scale");
        return;
    }
    // A zero scale is accepted; the divisions by scale in this file guard against it.
    localScale_ = s;
    PoseWritten();
}

// Multiplies the scales axis by axis up the chain. It is approximate when a rotated child sits
// under a non-uniform scale, as the skew cannot be held in three factors.
Vec3 Transform::lossyScale() const { return parent_ ? engine::Scale(parent_->lossyScale(), localScale_) : localScale_; }

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    // Inverse of T*R*S without a general matrix inverse when the scale is uniform-safe.
    Vec3 local = Inverse(rotation()) * (p - position());
    Vec3 s = lossyScale();
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    // Undoes translation, rotation, then scale, the reverse of how they were applied. Unrotated at
    // x = 10 with scale 2, the world point x = 14 becomes (14 - 10) / 2 = 2. An axis with nearly
    // zero scale gives 0 instead of infinity.
    return {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 euler, Space space) {
    Quat q = Quat::Euler(euler);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
    else
        SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
}

void Transform::Translate(Vec3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Takes the world pose, relinks, moves the subtree to the parent's scene, restores the pose, and
// updates activation last, so that callbacks see the finished hierarchy.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so parenting to itself is refused too. A cycle would make the
    // walks up and down the tree endless.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("Transform '" + Path() + "': cannot be parented under its own child");
            return;
        }
    // Must be read before the links change, since all three depend on the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);

    GameObject& go = *owner_;
    // Without a new parent the object stays in its present scene.
    Scene* target = newParent ? newParent->owner_->scene() : go.scene();
    if (target && go.scene() != target) {
        // The whole subtree moves into the new parent's scene.
        std::vector<GameObject*> subtree;
        std::function<void(Transform*)> collect = [&](Transform* t) {
            subtree.push_back(&t->gameObject());
            for (Transform* c : t->children_) collect(c);
        };
        collect(this);
        for (GameObject* g : subtree) {
            if (Scene* from = g->scene()) target->Adopt(from->Release(g));
        }
    }

    if (worldPositionStays) {
        if (parent_) {
            localRotation_ = (Inverse(parent_->rotation()) * wr).Normalized();
            Vec3 ps = parent_->lossyScale();
            auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
            // The local scale is the world scale divided by the parent's: 6 under a parent of 3
            // gives 2.
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
            MarkDirty();
            localPosition_ = parent_->InverseTransformPoint(wp);
        } else {
            localRotation_ = wr;
            localScale_ = ws;
            localPosition_ = wp;
        }
    }
    // Needed even when the local values are kept, because the new parent changes the world matrix.
    // It marks at once, even inside a batch.
    MarkDirty();
    // A root counts as having an active parent when its scene is loaded.
    bool parentActive = parent_ ? parent_->owner_->activeInHierarchy() : (go.scene() && go.scene()->loaded());
    go.UpdateActiveInHierarchy(parentActive);
}

// Goes down one level per name, taking the first direct child that matches. "arm/hand" finds hand
// under arm but not deeper. An empty path returns this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed before the clamp, so index is a place among the other siblings: moving A to 1 in A,
    // B, C gives B, A, C.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

std::string Transform::Path() const {
    std::string p = owner_->name;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
    return p;
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool e) {
    // The flag is stored even on an inactive object; UpdateActiveInHierarchy reads it when the
    // object becomes active.
    if (enabled_ == e) return;
    enabled_ = e;
    if (!owner_ || !owner_->activeInHierarchy()) return;
    Engine* eng = Engine::TryGet();
    // enabledCalled_ pairs the callbacks: OnDisable runs only after an OnEnable. It is set before
    // the call, so a nested activation pass does not enable the component twice.
    if (e && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
        if (eng) eng->NotifyComponentActive(*this);
    } else if (!e && enabledCalled_) {
        enabledCalled_ = false;
        // The engine is told before OnDisable, the mirror of enabling, where it is told after
        // OnEnable.
        if (eng) eng->NotifyComponentInactive(*this);
        OnDisable();
    }
}

SequenceHandle Component::StartCoroutine(Sequence seq) {
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Warning(std::string("Sequence not started: '") + (owner_ ? owner_->name : "?") + "' is inactive");
        return {};
    }
    Engine* eng = Engine::TryGet();
    assert(eng && "StartCoroutine needs a live Engine");
    // Passes both handles, of the object and of this component; StopAllCoroutines uses the
    // component's handle.
    return eng->scheduler().Start(std::move(seq), owner_->handle(), handle());
}

void Component::StopCoroutine(SequenceHandle h) {
    if (Engine* eng = Engine::TryGet()) eng->scheduler().Stop(h);
}

void Component::StopAllCoroutines() {
    if (Engine* eng = Engine::TryGet()) eng->scheduler().StopAllOfOwner(handle());
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first (they may still look at the object), then the handle.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("GameObject '" + name + "': layer " + std::to_string(layer) + " clamped to 0..31");
        layer = std::clamp(layer, 0, 31);
    }
    if (layer_ == layer) return;
    layer_ = layer;
    // A layer change shares the pose hook, but leaves the transform's version and matrix
    // untouched.
    if (transform_.hook_) transform_.hook_(transform_.hookContext_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    // Under an inactive parent this changes only activeSelf_; the callbacks wait until the parent
    // becomes active.
    bool parentActive = p ? p->gameObject().activeInHierarchy() : (scene_ && scene_->loaded());
    UpdateActiveInHierarchy(parentActive);
}

// Works out the effective state and, on a change, runs the callbacks here and then in the
// children.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && scene_ && scene_->loaded() && !destroying_;
    // With no change here the children's input is unchanged too, so the recursion can stop.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine* eng = Engine::TryGet();
    // A callback may destroy this object, so it is looked up by handle before any member is read
    // again.
    const Handle self = handle();
    if (now) {
        // Awake for every component first, then OnEnable, as a scene author expects.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->awoken_) {
                // Set first and not cleared here, so Awake runs once however often the object is
                // reactivated.
                c->awoken_ = true;
                c->Awake();
                if (!Object::Resolve(self) || !activeInHierarchy_) return;
            }
        }
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->OnEnable();
                if (eng) eng->NotifyComponentActive(*c);
                if (!Object::Resolve(self) || !activeInHierarchy_) return;
            }
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                if (eng) eng->NotifyComponentInactive(*c);
                c->OnDisable();
            }
        }
        if (eng) eng->NotifyObjectDeactivated(*this);
    }
    // Children see the parent's new state; copy since callbacks may reparent.
    std::vector<Transform*> kids = transform_.children();
    // Passes the current field, not now, because a callback may have changed it.
    for (Transform* k : kids) k->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* p = c.get();
    p->owner_ = this;
    components_.push_back(std::move(c));
    // On an inactive object both callbacks wait for UpdateActiveInHierarchy.
    if (activeInHierarchy_) {
        p->awoken_ = true;
        p->Awake();
        // Tested again after Awake, which may have disabled the component, deactivated the object
        // or already caused OnEnable.
        if (p->enabled_ && activeInHierarchy_ && !p->enabledCalled_) {
            p->enabledCalled_ = true;
            p->OnEnable();
            if (Engine* eng = Engine::TryGet()) eng->NotifyComponentActive(*p);
        }
    }
    return p;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    auto c = ComponentRegistry::Get().Create(typeName);
    if (!c) {
        Log::Error("AddComponent: unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    return AttachComponent(std::move(c));
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (auto& c : components_)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    // Destroys the component at once and calls no OnDisable; a pointer not in the list is ignored.
    if (it != components_.end()) components_.erase(it);
}

bool GameObject::SendMessage(std::string_view method, const MessageArg& arg, bool requireReceiver) {
    bool handled = false;
    const Handle self = handle();
    for (size_t i = 0; i < components_.size(); ++i) {
        // The message goes on to the remaining components even after one has handled it.
        if (components_[i]->ReceiveMessage(method, arg)) handled = true;
        // If the receiver destroyed this object, only locals may be touched from here on.
        if (!Object::Resolve(self)) return handled;
    }
    if (!handled && requireReceiver)
        Log::Warning("SendMessage '" + std::string(method) + "' on '" + name + "' has no receiver");
    return handled;
}

// ---------------------------------------------------------------- free functions

void Destroy(GameObject* go) {
    if (!go) return;
    // Nothing is deleted here: the engine queues the request, so the caller's pointer outlives
    // this call. Without an engine it does nothing.
    if (Engine* eng = Engine::TryGet())
        eng->QueueDestroy(go);
}

void Destroy(Component* c) {
    if (!c) return;
    if (Engine* eng = Engine::TryGet()) eng->QueueDestroy(c);
}

GameObject* CreateGameObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    // Kept because go is empty once the scene has adopted the object.
    GameObject* p = go.get();
    Scene* scene = parent ? parent->gameObject().scene() : nullptr;
    if (!scene) {
        Engine* eng = Engine::TryGet();
        assert(eng && "CreateGameObject needs a live Engine");
        scene = eng->scenes().activeScene();
        if (!scene) scene = &eng->scenes().NewScene();
    }
    if (parent) {
        // Parent first so that activation sees the right chain.
        p->activeSelf_ = false;
        scene->Adopt(std::move(go));
        // False keeps the local pose as constructed, so the object is placed relative to its
        // parent.
        p->transform().SetParent(parent, false);
        p->SetActive(true);
    } else {
        scene->Adopt(std::move(go));
    }
    return p;
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Engine* eng = Engine::TryGet();
    if (!eng) return;
    // The tree moves from its root, even if go is a deep child, because a parent and its children
    // must share a scene.
    Transform* root = go->transform().root();
    Scene& persistent = eng->scenes().persistentScene();
    GameObject& r = root->gameObject();
    if (r.scene() == &persistent) return;
    std::vector<GameObject*> subtree;
    std::function<void(Transform*)> collect = [&](Transform* t) {
        subtree.push_back(&t->gameObject());
        for (Transform* c : t->children()) collect(c);
    };
    collect(root);
    for (GameObject* g : subtree)
        if (Scene* from = g->scene()) persistent.Adopt(from->Release(g));
}

}  // namespace engine
