// Reflect.h -- the one field visitor each component implements: loading, cloning, inspector.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Charconv.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

// How a reference field finds its target on a resolved GameObject.
struct RefKind {
    const char* typeName;                 // "GameObject", "Transform" or a component's registry name
    Object* (*cast)(GameObject&);         // the target on that object, or null if it has none
};

template <class T> struct RefKindOf;
template <> struct RefKindOf<GameObject> {
    static const RefKind& Get() {
        static const RefKind k{"GameObject", [](GameObject& g) -> Object* { return &g; }};
        return k;
    }
};
template <> struct RefKindOf<Transform> {
    // A transform's handle is its object's.
    static const RefKind& Get() {
        static const RefKind k{"Transform", [](GameObject& g) -> Object* { return &g; }};
        return k;
    }
};
template <class T> struct RefKindOf {
    static const RefKind& Get() {
        static const RefKind k{T::kTypeName, [](GameObject& g) -> Object* { return g.GetComponent<T>(); }};
        return k;
    }
};

template <class T>
concept Reflectable = requires(T& t, Reflector& r) { t.reflect(r); };

// Names for the values of an enum field, in value order starting at 0.
template <class E> struct EnumNames;  // specialise: static constexpr const char* names[] = {...};

class Reflector {
public:
    virtual ~Reflector() = default;

    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Quat& v) = 0;  // written as Euler degrees
    virtual void Field(const char* name, Color& v) = 0;
    // Enum stored by name; `names` has `count` entries.
    virtual void EnumField(const char* name, int& v, const char* const* names, int count) = 0;
    virtual void RefField(const char* name, Handle& h, const RefKind& kind) = 0;
    // A message argument (UI persistent calls). Scene files keep its JSON type (2, true, "FR");
    // this default visits it as text typed by its content, for visitors without JSON.
    virtual void Field(const char* name, MessageArg& v);

    // Arrays and nested records: Begin returns false to skip; the size is read or written.
    virtual bool BeginArray(const char* name, size_t& size) = 0;
    virtual void BeginElement(size_t index) = 0;
    virtual void EndElement() = 0;
    virtual void EndArray() = 0;
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;

    // The field names of one array element or record member (used with BeginElement).
    static constexpr const char* kElement = "";

    template <class T> void Field(const char* name, Ref<T>& r) { RefField(name, r.rawHandle(), RefKindOf<T>::Get()); }

    template <class E>
        requires std::is_enum_v<E>
    void Field(const char* name, E& e) {
        int v = static_cast<int>(e);
        constexpr int n = static_cast<int>(std::size(EnumNames<E>::names));
        EnumField(name, v, EnumNames<E>::names, n);
        e = static_cast<E>(v);
    }

    template <class S>
        requires Reflectable<S>
    void Field(const char* name, S& s) {
        if (BeginRecord(name)) {
            s.reflect(*this);
            EndRecord();
        }
    }

    template <class T> void Field(const char* name, std::vector<T>& v) {
        size_t n = v.size();
        if (!BeginArray(name, n)) return;
        v.resize(n);
        for (size_t i = 0; i < n; ++i) {
            BeginElement(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = v[i];
                Field(kElement, b);
                v[i] = b;
            } else {
                Field(kElement, v[i]);
            }
            EndElement();
        }
        EndArray();
    }
};

// "" none, true/false, a whole number, a number, else the text itself.
inline MessageArg MessageArgFromText(std::string_view t) {
    if (t.empty()) return {};
    if (t == "true") return true;
    if (t == "false") return false;
    int i = 0;
    auto ri = std::from_chars(t.data(), t.data() + t.size(), i);
    if (ri.ec == std::errc() && ri.ptr == t.data() + t.size()) return i;
    float f = 0;
    auto rf = std::from_chars(t.data(), t.data() + t.size(), f);
    if (rf.ec == std::errc() && rf.ptr == t.data() + t.size()) return f;
    return std::string(t);
}

inline std::string MessageArgToText(const MessageArg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, *f);
        return std::string(buf, r.ptr);
    }
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}

inline void Reflector::Field(const char* name, MessageArg& v) {
    std::string text = MessageArgToText(v);
    Field(name, text);
    v = MessageArgFromText(text);
}

}  // namespace engine
