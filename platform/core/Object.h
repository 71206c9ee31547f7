// Object.h -- engine objects with weak handles: GameObject, Component, Transform and Ref<T>.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Scene;
class Reflector;
class Collider;               // platform/physics
struct Collision;             // platform/physics
struct ControllerColliderHit; // platform/physics
struct SequenceHandle;
class Sequence;

// A slot in the global handle table: index plus generation, so a stale handle reads as null.
struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

// Base of everything a Ref<T> can point at. Not copyable: identity is the handle.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Handle handle() const { return handle_; }
    // Marked for destruction at the end of this frame (still readable until then).
    bool destroying() const { return destroying_; }

    static Object* Resolve(Handle h);
    static size_t LiveCount();
    // Bumped by every destruction, so pointers resolved from Refs stay valid while it is unchanged.
    static uint64_t DestroyCount() { return destroyCount_; }

private:
    friend class Engine;
    friend class GameObject;
    Handle handle_;
    static inline uint64_t destroyCount_ = 0;

protected:
    bool destroying_ = false;
};

// Weak reference: reads as null once the target is destroyed. Components hold each other this way.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    Ref(T& p) : h_(static_cast<const Object&>(p).handle()) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& o) : h_(o.handle()) {}

    T* get() const { return static_cast<T*>(Object::Resolve(h_)); }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing a null or destroyed Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    Handle handle() const { return h_; }
    Handle& rawHandle() { return h_; }
    void reset() { h_ = {}; }

private:
    Handle h_;
};

enum class Space { Self, World };

// Argument of a named message (animation events, UI persistent calls written in scene data).
using MessageArg = std::variant<std::monostate, bool, int, float, std::string>;

// Position, rotation and scale in a parent/child hierarchy. Always the first component of its object.
class Transform final {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    GameObject& gameObject() const { return *owner_; }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, const Quat& q);
    // Both local values with one dirty mark (an animated bone's pose each frame).
    void SetLocalPositionAndRotation(Vec3 p, const Quat& q);

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return Inverse(rotation()) * d; }
    Vec3 TransformVector(Vec3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());
    void LookAt(const Transform& target, Vec3 worldUp = Vec3::Up()) { LookAt(target.position(), worldUp); }
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void Translate(Vec3 delta, Space space = Space::Self);

    Transform* parent() const { return parent_; }
    // Reparent; with worldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct or slash-separated path below this transform ("Hinge/Handle").
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;
    // Path from the scene root, "House/Door1".
    std::string Path() const;

    // Bumped on any change to this transform or an ancestor; lets systems skip unchanged objects.
    uint64_t version() const;
    // One watcher (the physics world), called on any change to this pose (an ancestor's included)
    // or to the object's layer, so the watcher keeps a list of changed objects instead of polling all.
    using ChangeHook = void (*)(void* context);
    void SetChangeHook(ChangeHook hook, void* context) {
        hook_ = hook;
        hookContext_ = context;
    }

    // While one is alive, local pose writes mark each written subtree once, when it ends, instead
    // of on every write: a sampled skeleton would otherwise re-mark its lower bones once for each
    // ancestor written before them. Nothing may read a written transform's world pose meanwhile.
    // Nested batches join the outer one.
    class PoseBatch {
    public:
        PoseBatch();
        ~PoseBatch();
        PoseBatch(const PoseBatch&) = delete;
        PoseBatch& operator=(const PoseBatch&) = delete;

    private:
        std::vector<Transform*> written_;
        bool outer_ = false;
    };

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void PoseWritten();  // MarkDirty, or joins the open PoseBatch
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_;
    mutable bool dirty_ = true;
    mutable uint64_t version_ = 1;
    bool batched_ = false;  // written in the open PoseBatch
    ChangeHook hook_ = nullptr;
    void* hookContext_ = nullptr;
};

namespace detail {
uint32_t NextComponentTypeIndex();
// A small number per concrete component type, stamped where the type is known (AddComponent<T>,
// the registry's factories), so a type test is a table read instead of dynamic_cast's name compares.
template <class T> uint32_t ComponentTypeIndex() {
    static const uint32_t index = NextComponentTypeIndex();
    return index;
}
}  // namespace detail

// Base of every behaviour attached to a GameObject.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    // Registry name of the concrete type (the name used in scene files).
    virtual const char* typeName() const = 0;
    // Visits every field a scene author sets; serves loading, cloning and the inspector.
    virtual void reflect(Reflector&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
    // A named message from data (an animation event "footSteps", a button's "MenuSelect" 2).
    // Return true when this component has an operation of that name.
    virtual bool ReceiveMessage(std::string_view /*method*/, const MessageArg& /*arg*/) { return false; }
    // Engine-side components (colliders, renderers) return false: they still get Awake, OnEnable,
    // OnDisable and OnDestroy, but no Start/Update/FixedUpdate/LateUpdate calls.
    virtual bool wantsUpdates() const { return true; }

    // Runs the body at once up to its first await; stops when the host object is deactivated
    // or destroyed, not when this component is merely disabled.
    SequenceHandle StartCoroutine(Sequence seq);
    void StopCoroutine(SequenceHandle h);
    void StopAllCoroutines();

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // This component as a T, or null.
    template <class T> T* As();
    template <class T> void StampType() { typeIndex_ = detail::ComponentTypeIndex<T>(); }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    uint32_t typeIndex_ = 0;  // 0: not stamped, type tests fall back to dynamic_cast
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable still owed
    int32_t updateSlot_ = -1;
};

// Declares the registry name of a component class.
#define ENGINE_COMPONENT(Name)                                   \
public:                                                          \
    static constexpr const char* kTypeName = #Name;              \
    const char* typeName() const override { return kTypeName; }  \
                                                                 \
private:

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void SetLayer(int layer);  // clamped to 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->template StampType<T>();
        T* p = c.get();
        AttachComponent(std::move(c));
        return p;
    }
    // Adds a component by its registry name; null (and a logged error) if unknown.
    Component* AddComponent(std::string_view typeName);
    Component* AttachComponent(std::unique_ptr<Component> c);

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = c->template As<T>()) return p;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* p = c->template As<T>()) out.push_back(p);
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    Component* GetComponentByTypeName(std::string_view typeName) const;
    // Delivers to every component of this object; true if one handled it. Unhandled: a warning
    // when `requireReceiver`.
    bool SendMessage(std::string_view method, const MessageArg& arg = {}, bool requireReceiver = false);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend GameObject* CreateGameObject(std::string, Transform*);
    void UpdateActiveInHierarchy(bool parentActive);
    void RemoveComponent(Component* c);

    Transform transform_;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in a scene while active
};

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* p = GetComponent<T>()) return p;
    for (Transform* ch : transform_.children())
        if (T* p = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}
template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_) GetComponents(out);
    for (Transform* ch : transform_.children()) ch->gameObject().GetComponentsInChildren(out, includeInactive);
}
template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (includeInactive || t->gameObject().activeInHierarchy())
            if (T* p = t->gameObject().GetComponent<T>()) return p;
    return nullptr;
}
template <class T> T* Component::As() {
    if constexpr (std::is_base_of_v<Component, T>) {
        if (typeIndex_ != 0) {
            // Per asked-for type: whether each stamped type is one (-1: not asked yet).
            static std::vector<int8_t> isA;
            if (typeIndex_ >= isA.size()) isA.resize(typeIndex_ + 1, -1);
            int8_t& m = isA[typeIndex_];
            if (m < 0) m = dynamic_cast<T*>(this) != nullptr;
            return m ? static_cast<T*>(this) : nullptr;
        }
    }
    return dynamic_cast<T*>(this);
}
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return owner_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return owner_->GetComponentInParent<T>(inc); }
inline Transform& Component::transform() const { return owner_->transform(); }

// A Transform lives and dies with its GameObject, so its weak handle is the object's.
template <>
class Ref<Transform> {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(Transform* t) : go_(t ? &t->gameObject() : nullptr) {}
    Ref(Transform& t) : go_(&t.gameObject()) {}
    Transform* get() const {
        GameObject* g = go_.get();
        return g ? &g->transform() : nullptr;
    }
    Transform* operator->() const {
        Transform* p = get();
        assert(p && "dereferencing a null or destroyed Ref");
        return p;
    }
    Transform& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    Handle handle() const { return go_.handle(); }
    Handle& rawHandle() { return go_.rawHandle(); }
    void reset() { go_.reset(); }

private:
    Ref<GameObject> go_;
};

// Destroys an object (with its children) or a component at the end of this frame.
void Destroy(GameObject* go);
void Destroy(Component* c);
// Deep copy of a live object: children and components copied through their reflected fields,
// references inside the copy remapped onto the copy. Placed in the active scene, active as the original.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, const Quat& rotation, Transform* parent = nullptr);
// Creates an empty object in the active scene.
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
// Keeps the root of this object alive across scene loads.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
