// SceneLoader.cpp -- scene JSON to objects through each component's reflect(), and Instantiate.
#include "platform/core/SceneLoader.h"

#include <filesystem>
#include <cmath>
#include <limits>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// A JSON number as a float: false when it is beyond float range (the narrowing itself would
// be undefined, and a finite check after it too late).
bool ToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The limit is tested on the double before narrowing, so 1e39 is refused rather than
    // converted. out is written only on success, so a caller passing a live field keeps its
    // earlier value on failure.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// A JSON number as an int: whole and in range, else false.
bool ToInt(const Json& j, int& out) {
    // Unsigned numbers go first because is_number_integer is true for them too, and reading a
    // value above the int64 range as signed would change it. With this order 3000000000 is
    // compared as unsigned and refused.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(j.get<uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (!j.is_number_float()) return false;
    const double d = j.get<double>();
    // Accepts 3.0 as 3 and refuses 3.5. The negated equality also catches NaN, which is not equal
    // to itself, and an infinity passes the floor test but fails the range test, so the cast below
    // gets a value an int can hold.
    if (!(std::floor(d) == d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(d);
    return true;
}

// Reads exactly n numbers from an array, or from an object keyed x, y, z, w in that order; n must
// be at most 4, the length of the key table. On failure the first entries of out may already be
// overwritten, so callers read into a scratch array and copy it once the call succeeds.
bool ReadFloats(const Json& j, float* out, size_t n) {
    if (j.is_array()) {
        if (j.size() != n) return false;
        for (size_t i = 0; i < n; ++i)
            if (!ToFloat(j[i], out[i])) return false;
        return true;
    }
    if (j.is_object()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        for (size_t i = 0; i < n; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end() || !ToFloat(*it, out[i])) return false;
        }
        // Each of the n keys was found by now, so an equal size means there are no extra ones. {x,
        // y, z, w} read with n = 3 fails here, which lets a caller try 3 and then 4 without
        // ambiguity.
        return j.size() == n;
    }
    return false;
}

// A string member, or `def` when it is absent or of another type (value() would throw).
std::string StringOr(const Json& j, const char* key, const std::string& def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// Accepts "#rrggbb" or "#rrggbbaa", with digits in either case. For "#ff8000" the pairs give 255,
// 128 and 0, so r = 1.0, g is about 0.502 and b = 0, while alpha keeps the 1 set before parsing.
bool ParseHexColor(const std::string& s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    auto hex = [&](size_t i, float& out) {
        unsigned v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = s[k];
            v <<= 4;
            if (ch >= '0' && ch <= '9') v |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') v |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') v |= static_cast<unsigned>(ch - 'A' + 10);
            else return false;
        }
        out = static_cast<float>(v) / 255.0f;
        return true;
    };
    c.a = 1;
    return hex(1, c.r) && hex(3, c.g) && hex(5, c.b) && (s.size() == 7 || hex(7, c.a));
}

// Reads reflected fields from JSON; every member must be consumed.
class JsonFieldReader final : public Reflector {
public:
    // The resolver and the error list are held by reference and must outlive the reader; the error
    // template is copied. The root frame has an empty segment, so it adds nothing to field paths.
    JsonFieldReader(const Json& root, const SceneError& where, const RefResolver& resolve,
                    std::vector<SceneError>& errors)
        : where_(where), resolve_(resolve), errors_(errors) {
        stack_.push_back({&root, false, {}, ""});
    }

    // Members of the root not visited (besides `allowed`) are errors.
    void CheckUnknown(std::initializer_list<const char*> allowed) {
        // Must run after reflect(), because the used set is filled by the lookups reflect() makes.
        // It looks at the root frame alone; nested records are checked as they close, in
        // EndRecord.
        Frame& f = stack_.front();
        if (!f.node->is_object()) return;
        for (auto it = f.node->begin(); it != f.node->end(); ++it) {
            bool ok = f.used.count(it.key()) > 0;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok) Bad(it.key().c_str(), "unknown field", false);
        }
    }

    void Field(const char* name, bool& v) override {
        if (const Json* j = Lookup(name)) {
            if (j->is_boolean()) v = j->get<bool>();
            else Bad(name, "expected true or false");
        }
    }
    void Field(const char* name, int& v) override {
        if (const Json* j = Lookup(name)) {
            if (!j->is_number()) Bad(name, "expected a whole number");
            else if (!ToInt(*j, v)) Bad(name, "expected a whole number from -2147483648 to 2147483647");
        }
    }
    void Field(const char* name, float& v) override {
        if (const Json* j = Lookup(name)) {
            if (!j->is_number()) Bad(name, "expected a number");
            else if (!ToFloat(*j, v)) Bad(name, "number beyond float range");
        }
    }
    void Field(const char* name, std::string& v) override {
        if (const Json* j = Lookup(name)) {
            if (j->is_string()) v = j->get<std::string>();
            else Bad(name, "expected a string");
        }
    }
    void Field(const char* name, Vec2& v) override {
        if (const Json* j = Lookup(name)) {
            float f[2];
            if (ReadFloats(*j, f, 2)) v = {f[0], f[1]};
            else Bad(name, "expected [x, y]");
        }
    }
    void Field(const char* name, Vec3& v) override {
        if (const Json* j = Lookup(name)) {
            float f[3];
            if (ReadFloats(*j, f, 3)) v = {f[0], f[1], f[2]};
            else Bad(name, "expected [x, y, z]");
        }
    }
    void Field(const char* name, Quat& v) override {
        if (const Json* j = Lookup(name)) {
            float f[4];
            // The element count picks the form: [0, 90, 0] is taken as Euler angles, [0, 0, 0, 1]
            // as a quaternion. The four-number form is what JsonFieldWriter emits, so both must
            // stay readable for Instantiate to copy rotations.
            if (ReadFloats(*j, f, 3)) v = Quat::Euler(f[0], f[1], f[2]);
            else if (ReadFloats(*j, f, 4)) v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
            else Bad(name, "expected Euler degrees [x, y, z]");
        }
    }
    void Field(const char* name, Color& v) override {
        if (const Json* j = Lookup(name)) {
            float f[4];
            if (j->is_string()) {
                if (!ParseHexColor(j->get<std::string>(), v)) Bad(name, "expected \"#rrggbb\" or \"#rrggbbaa\"");
            } else if (ReadFloats(*j, f, 4)) {
                v = {f[0], f[1], f[2], f[3]};
            } else if (ReadFloats(*j, f, 3)) {
                v = {f[0], f[1], f[2], 1.0f};
            } else {
                Bad(name, "expected a colour [r, g, b] or [r, g, b, a]");
            }
        }
    }
    void EnumField(const char* name, int& v, const char* const* names, int count) override {
        if (const Json* j = Lookup(name)) {
            // A name is matched exactly, case included. A plain index is accepted as well,
            // provided it lies in 0..count-1; on failure v keeps its value.
            if (j->is_string()) {
                std::string s = j->get<std::string>();
                for (int i = 0; i < count; ++i)
                    if (s == names[i]) {
                        v = i;
                        return;
                    }
                std::string list;
                for (int i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
                Bad(name, "unknown value '" + s + "' (one of: " + list + ")");
            } else if (int n = -1; ToInt(*j, n) && n >= 0 && n < count) {
                v = n;
            } else {
                Bad(name, "expected one of the value names");
            }
        }
    }
    // The order of tests decides the stored type. 5 becomes an int, 2.0 a float because it is not
    // an integer in JSON, and 3000000000 does not fit an int and falls through to float. The
    // out-of-range message is reached only by numbers that fit neither.
    void Field(const char* name, MessageArg& v) override {
        if (const Json* j = Lookup(name)) {
            if (j->is_null()) v = {};
            else if (j->is_boolean()) v = j->get<bool>();
            else if (int n = 0; j->is_number_integer() && ToInt(*j, n)) v = n;
            else if (float f = 0; j->is_number() && ToFloat(*j, f)) v = f;
            else if (j->is_string()) v = j->get<std::string>();
            else if (j->is_number()) Bad(name, "number out of range");
            else Bad(name, "expected a boolean, a number or a string");
        }
    }
    // Null clears the handle at once. Anything else goes to the resolver, which may fill h now, as
    // Instantiate does, or remember its address and fill it later, as SceneLoader::Step does.
    void RefField(const char* name, Handle& h, const RefKind& kind) override {
        if (const Json* j = Lookup(name)) {
            if (j->is_null()) h = {};
            else resolve_(*j, h, kind, FieldPath(name));
        }
    }
    // Hands the JSON length back through size, so the component can resize its container before
    // visiting elements. False means absent or mistyped: no frame was pushed, so EndArray must not
    // be called.
    bool BeginArray(const char* name, size_t& size) override {
        const Json* j = Lookup(name);
        if (!j) return false;
        if (!j->is_array()) {
            Bad(name, "expected an array");
            return false;
        }
        size = j->size();
        stack_.push_back({j, false, {}, Segment(name)});
        return true;
    }
    // The array's frame must be on top and index below the size BeginArray reported. The new frame
    // is flagged as an element, so a lookup with an empty name yields the element's own value.
    void BeginElement(size_t index) override {
        const Json* arr = stack_.back().node;
        stack_.push_back({&(*arr)[index], true, {}, "[" + std::to_string(index) + "]"});
    }
    void EndElement() override { stack_.pop_back(); }
    void EndArray() override { stack_.pop_back(); }
    bool BeginRecord(const char* name) override {
        const Json* j = Lookup(name);
        if (!j) return false;
        if (!j->is_object()) {
            Bad(name, "expected an object");
            return false;
        }
        stack_.push_back({j, false, {}, Segment(name)});
        return true;
    }
    void EndRecord() override {
        Frame& f = stack_.back();
        // Checks for unvisited keys before the pop, while the record's segment is still on the
        // stack, so the error path names the record as well as the key.
        for (auto it = f.node->begin(); it != f.node->end(); ++it)
            if (!f.used.count(it.key())) Bad(it.key().c_str(), "unknown field", false);
        stack_.pop_back();
    }

private:
    // One level of nesting. used collects the keys that were looked up, and segment is the level's
    // part of the error path, such as "items" or "[2]"; an empty segment is skipped when the path
    // is built.
    struct Frame {
        const Json* node;
        bool element;
        std::set<std::string> used;
        std::string segment;
    };
    // Finds the JSON for a field in the innermost frame, or null when it is absent. Callers treat
    // null as nothing to do, so a missing field keeps the component's current value and is no
    // error.
    const Json* Lookup(const char* name) {
        Frame& f = stack_.back();
        // An empty name inside an element means the element itself, as for an array of plain
        // numbers or of records. Clearing the flag makes a later empty name an ordinary key
        // lookup.
        if (f.element && name[0] == '\0') {
            f.element = false;  // an element is read once
            return f.node;
        }
        if (!f.node->is_object()) return nullptr;
        auto it = f.node->find(name);
        if (it == f.node->end()) return nullptr;
        // Marked as used before its type is known, so a field of the wrong type is reported once
        // and not again as unknown.
        f.used.insert(name);
        return &*it;
    }
    std::string Segment(const char* name) const { return name[0] ? std::string(name) : std::string(); }
    // Joins the segments below the root with dots, except before an index. Frames "items", "[2]"
    // and an unnamed record, with the name "speed", give "items[2].speed".
    std::string FieldPath(const char* name) const {
        std::string p;
        for (size_t i = 1; i < stack_.size(); ++i) {
            const std::string& s = stack_[i].segment;
            if (s.empty()) continue;
            if (!p.empty() && s[0] != '[') p += ".";
            p += s;
        }
        if (name[0]) p += (p.empty() ? "" : ".") + std::string(name);
        return p;
    }
    void Bad(const char* name, const std::string& msg, bool typed = true) {
        SceneError e = where_;
        e.field = FieldPath(name);
        e.message = typed ? "wrong type: " + msg : msg;
        errors_.push_back(std::move(e));
    }

    SceneError where_;
    const RefResolver& resolve_;
    std::vector<SceneError>& errors_;
    std::vector<Frame> stack_;
};

// Builds JSON from the same reflect() calls that JsonFieldReader answers. The stack holds pointers
// into the tree under root_, so a container on the stack must not be replaced or resized until its
// End call.
class JsonFieldWriter final : public Reflector {
public:
    explicit JsonFieldWriter(const std::function<Json(Handle, const RefKind&)>& writeRef) : writeRef_(writeRef) {
        stack_.push_back(&root_);
    }
    Json take() { return std::move(root_); }

    void Field(const char* n, bool& v) override { Slot(n) = v; }
    void Field(const char* n, int& v) override { Slot(n) = v; }
    void Field(const char* n, float& v) override { Slot(n) = v; }
    void Field(const char* n, std::string& v) override { Slot(n) = v; }
    void Field(const char* n, Vec2& v) override { Slot(n) = Json::array({v.x, v.y}); }
    void Field(const char* n, Vec3& v) override { Slot(n) = Json::array({v.x, v.y, v.z}); }
    void Field(const char* n, Quat& v) override { Slot(n) = Json::array({v.x, v.y, v.z, v.w}); }
    void Field(const char* n, Color& v) override { Slot(n) = Json::array({v.r, v.g, v.b, v.a}); }
    void EnumField(const char* n, int& v, const char* const* names, int count) override {
        // A value outside the name table is written as its number so it is not lost in the output,
        // though the reader will refuse it.
        Slot(n) = (v >= 0 && v < count) ? Json(names[v]) : Json(v);
    }
    void Field(const char* n, MessageArg& v) override {
        if (std::holds_alternative<std::monostate>(v)) return;  // absent reads back as none
        std::visit([&](const auto& x) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) Slot(n) = x;
        }, v);
    }
    void RefField(const char* n, Handle& h, const RefKind& kind) override {
        Slot(n) = h ? writeRef_(h, kind) : Json(nullptr);
    }
    bool BeginArray(const char* n, size_t& size) override {
        Json& a = Slot(n);
        a = Json::array();
        // The array gets its full length up front, because BeginElement takes the address of an
        // entry and a later push_back could move the entries.
        for (size_t i = 0; i < size; ++i) a.push_back(nullptr);
        stack_.push_back(&a);
        return true;
    }
    void BeginElement(size_t i) override { stack_.push_back(&(*stack_.back())[i]); }
    void EndElement() override { stack_.pop_back(); }
    void EndArray() override { stack_.pop_back(); }
    bool BeginRecord(const char* n) override {
        Json& r = Slot(n);
        r = Json::object();
        stack_.push_back(&r);
        return true;
    }
    void EndRecord() override { stack_.pop_back(); }

private:
    // An empty name addresses the current value itself, which is how an array element is written.
    // Otherwise the key is created when missing, and a null element turns into an object on its
    // first named field.
    Json& Slot(const char* n) {
        Json& cur = *stack_.back();
        if (n[0] == '\0') return cur;
        return cur[n];
    }
    const std::function<Json(Handle, const RefKind&)>& writeRef_;
    Json root_ = Json::object();
    std::vector<Json*> stack_;
};

}  // namespace

// Lets reflect() pull the fields it knows, then reports what is left over. "type" and "enabled"
// are exempt because they belong to the component entry and Step handles them. Errors are
// appended, and the result covers this call alone; fields read before an error keep their new
// values.
bool ReadComponentFields(Component& c, const Json& in, const SceneError& where, const RefResolver& resolveRef,
                         std::vector<SceneError>& errors) {
    size_t before = errors.size();
    JsonFieldReader r(in, where, resolveRef, errors);
    c.reflect(r);
    r.CheckUnknown({"type", "enabled"});
    return errors.size() == before;
}

Json WriteComponentFields(Component& c, const std::function<Json(Handle, const RefKind&)>& writeRef) {
    JsonFieldWriter w(writeRef);
    c.reflect(w);
    return w.take();
}

// ---------------------------------------------------------------- SceneLoader

struct SceneLoader::Impl {
    // One object with its templates expanded and its children taken out. parent is an index into
    // nodes, or -1 for a root, and path is the slash-joined chain of names used in errors.
    struct Node {
        Json obj;
        int parent;
        std::string path;
    };
    // A reference seen while reading fields, resolved once the whole scene exists, so a path may
    // name an object built later. target points into the owner component and kind is kept by
    // address, so both must still be alive when the references are resolved.
    struct Fixup {
        Handle* target;
        Handle owner;  // the component holding the field
        std::string path;
        const RefKind* kind;
        SceneError where;
    };
    std::string file;
    Scene* scene = nullptr;
    std::vector<Node> nodes;
    std::vector<GameObject*> built;
    std::vector<Fixup> fixups;
    std::map<std::string, Json> templates;
    size_t next = 0;
    bool resolved = false;
};

// The keys an object entry may have; Prepare reports others as unknown, apart from "comment",
// which it lets through separately. A new key read in Step must be added here too.
static const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                    "components", "children", "template"};

bool SceneLoader::ReadFile(const std::string& path, Json& out, std::vector<SceneError>& errors) {
    const JsonLimits limits = DataLimits::Current().json();
    std::string text, err;
    if (!ReadTextFile(path, limits.maxBytes, text, err)) {
        errors.push_back({path, "", "", "cannot read the file: " + err});
        return false;
    }
    auto j = ParseJson(text, &err, limits);
    if (!j) {
        errors.push_back({path, "", "", "not valid JSON: " + err});
        return false;
    }
    out = std::move(*j);
    return true;
}

// Overlays an instance onto its template: plain keys replace, components merge by type,
// children merge by name; anything new is appended.
static void MergeObject(Json& base, const Json& inst) {
    // base is changed in place and inst left alone. For a key such as "position" the instance's
    // whole value replaces the template's, so a partial vector does not inherit the missing axes.
    for (auto it = inst.begin(); it != inst.end(); ++it) {
        const std::string& k = it.key();
        if (k == "template") continue;
        if (k == "components" && it->is_array() && base.contains("components") && base["components"].is_array()) {
            Json& bc = base["components"];
            std::vector<bool> taken(bc.size(), false);
            for (const Json& c : *it) {
                bool merged = false;
                if (c.is_object() && c.contains("type"))
                    for (size_t i = 0; i < bc.size() && !merged; ++i)
                        if (!taken[i] && bc[i].is_object() && Json(StringOr(bc[i], "type", "")) == c["type"]) {
                            // Merging is one level deep: a field present in the instance replaces
                            // the template's value whole, arrays and records included, while
                            // fields it leaves out keep the template's.
                            for (auto f = c.begin(); f != c.end(); ++f) bc[i][f.key()] = *f;
                            taken[i] = merged = true;
                        }
                if (!merged) bc.push_back(c);
            }
        } else if (k == "children" && it->is_array() && base.contains("children") && base["children"].is_array()) {
            Json& bch = base["children"];
            for (const Json& ch : *it) {
                bool merged = false;
                // A child that names its own template is appended, not merged, because it is a new
                // object to expand. Comparing as JSON values lets a name that is not a string
                // simply fail to match instead of throwing.
                if (ch.is_object() && ch.contains("name") && !ch.contains("template"))
                    for (auto& b : bch)
                        if (b.is_object() && Json(StringOr(b, "name", "")) == ch["name"]) {
                            MergeObject(b, ch);
                            merged = true;
                            break;
                        }
                if (!merged) bch.push_back(ch);
            }
        } else {
            base[k] = *it;
        }
    }
}

// Flattens the document into the node list without creating objects, and expands its templates.
// Errors gather across the whole document, so one run can report several. Any error marks the load
// failed, and Step then returns true at once without building.
bool SceneLoader::Prepare(const Json& doc, const std::string& file, Scene& scene, std::vector<SceneError>& errors) {
    impl_ = std::make_shared<Impl>();
    impl_->file = file;
    impl_->scene = &scene;
    failed_ = false;
    const size_t before = errors.size();
    if (!doc.is_object()) {
        errors.push_back({file, "", "", "a scene file is an object with \"objects\""});
        failed_ = true;
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "settings" && it.key() != "comment")
            errors.push_back({file, "", it.key(), "unknown field"});
    if (doc.contains("settings")) {
        if (doc["settings"].is_object()) scene.settings() = doc["settings"];
        else errors.push_back({file, "", "settings", "wrong type: expected an object"});
    }
    const Json empty = Json::array();
    const Json& objs = doc.contains("objects") ? doc["objects"] : empty;
    if (!objs.is_array()) {
        errors.push_back({file, "", "objects", "wrong type: expected an array"});
        failed_ = true;
        return false;
    }

    const DataLimits limits = DataLimits::Current();
    size_t count = 0;  // objects and components, against limits.maxSceneObjects
    bool stopped = false;
    auto fail = [&](SceneError e) {
        if (stopped) return;
        // Counts from before, so errors the caller already had do not use up the allowance. With
        // maxErrors at 100, the list gets 100 entries and one closing note, after which stopped
        // ends the walk.
        if (errors.size() - before >= limits.maxErrors) {
            errors.push_back({file, "", "", "too many errors; the rest are not listed"});
            stopped = true;
            return;
        }
        errors.push_back(std::move(e));
    };
    // `chain` holds the templates being expanded on the way down, so a template that reaches
    // itself through its children is named, not recursed into.
    std::vector<std::string> chain;
    // Walks depth first and appends a node before its children, so a parent's index is lower than
    // that of its children. Step relies on this: when it reaches a child, the parent already
    // exists.
    std::function<void(const Json&, int, const std::string&, int)> flatten = [&](const Json& raw, int parent,
                                                                                const std::string& parentPath,
                                                                                int depth) {
        if (stopped) return;
        if (!raw.is_object()) {
            fail({file, parentPath, "", "an object entry must be a JSON object"});
            return;
        }
        // Roots are at depth 0, so a maxDepth of 3 permits depths 0, 1 and 2. The test also bounds
        // the recursion of this function.
        if (depth >= limits.maxDepth) {
            fail({file, parentPath, "children",
                  "objects nest deeper than " + std::to_string(limits.maxDepth) + " levels (limits.maxDepth)"});
            return;
        }
        // A plain object is copied without its children, which are walked where they lie: a copy
        // of the whole subtree at every level costs the scene's size times its depth.
        const Json* children = nullptr;
        Json obj;
        if (raw.contains("template")) {
            // With a template the children must be copied too, because MergeObject needs them to
            // overlay the template's own.
            obj = raw;
        } else {
            obj = Json::object();
            for (auto it = raw.begin(); it != raw.end(); ++it)
                if (it.key() != "children") obj[it.key()] = *it;
            auto kids = raw.find("children");
            if (kids != raw.end()) children = &*kids;
        }
        // Each way out after this point cuts the chain back to this length. Without that, two
        // siblings using the same template would look like a template containing itself.
        const size_t chainBase = chain.size();
        // Templates may use templates; the depth limit catches cycles.
        int guard = 0;
        // One template is expanded per pass. If the template itself names a template, that key
        // survives the merge and drives the next pass. With an instance using A and A using B, the
        // instance's values win over A's, and A's over B's.
        while (obj.contains("template")) {
            std::string where = (parentPath.empty() ? "" : parentPath + "/") + StringOr(obj, "name", "?");
            if (!obj["template"].is_string()) {
                fail({file, where, "template", "wrong type: expected a template name"});
                chain.resize(chainBase);
                return;
            }
            std::string name = obj["template"].get<std::string>();
            // The name becomes part of a file path below, so it is checked before the path is put
            // together.
            if (!IsSafeDataName(name)) {
                fail({file, where, "template", "bad template name '" + name + "' (a name inside the prefabs folder)"});
                chain.resize(chainBase);
                return;
            }
            if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
                std::string cycle;
                for (const auto& c : chain) cycle += c + " -> ";
                fail({file, where, "template", "template '" + name + "' contains itself (" + cycle + name + ")"});
                chain.resize(chainBase);
                return;
            }
            // One object may go through at most 16 templates in a row; the seventeenth is an
            // error.
            if (++guard > 16) {
                fail({file, where, "template", "templates nest too deeply (a cycle?)"});
                chain.resize(chainBase);
                return;
            }
            chain.push_back(name);
            // Each template file is read once per Prepare and kept as parsed.
            auto cached = impl_->templates.find(name);
            if (cached == impl_->templates.end()) {
                std::string tpath = (fs::path(prefabDir_) / (name + ".json")).string();
                Json t;
                std::vector<SceneError> terr;
                if (!ReadFile(tpath, t, terr) || !t.is_object()) {
                    fail({file, where, "template",
                          "missing or bad template '" + name + "' (" + tpath + ")" +
                              (terr.empty() ? "" : ": " + terr[0].message)});
                    chain.resize(chainBase);
                    return;
                }
                cached = impl_->templates.emplace(name, std::move(t)).first;
            }
            // Works on a copy, because the merge writes into base and the cached template must
            // stay unchanged for its next user.
            Json base = cached->second;
            Json inst = obj;
            inst.erase("template");
            MergeObject(base, inst);
            obj = std::move(base);
        }
        std::string name = StringOr(obj, "name", "GameObject");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : kObjectKeys) known = known || it.key() == k;
            if (!known && it.key() != "comment") fail({file, path, it.key(), "unknown field"});
        }
        // An object with three components counts as 4. Counting happens after expansion, so what
        // templates bring in is included, and a small file cannot grow past the limit through
        // them.
        count += 1 + (obj.contains("components") && obj["components"].is_array() ? obj["components"].size() : 0);
        if (count > limits.maxSceneObjects) {
            fail({file, path, "", "more than " + std::to_string(limits.maxSceneObjects) +
                                      " objects and components (limits.maxSceneObjects)"});
            stopped = true;
            chain.resize(chainBase);
            return;
        }
        int index = static_cast<int>(impl_->nodes.size());
        // Moved out of obj into a local, because obj goes into nodes, and that vector may
        // reallocate while the loop below is still walking the children.
        Json merged = Json::array();  // a template's children, merged with the instance's
        if (auto kids = obj.find("children"); kids != obj.end()) {
            merged = std::move(*kids);
            obj.erase(kids);
        }
        if (!children) children = &merged;
        impl_->nodes.push_back({std::move(obj), parent, path});
        if (!children->is_array()) {
            fail({file, path, "children", "wrong type: expected an array"});
        } else {
            for (const Json& c : *children) flatten(c, index, path, depth + 1);
        }
        chain.resize(chainBase);
    };
    for (const Json& o : objs) flatten(o, -1, "", 0);
    impl_->built.assign(impl_->nodes.size(), nullptr);
    if (errors.size() != before) {
        failed_ = true;
        return false;
    }
    return true;
}

// Share of the nodes built so far, from 0 to 1. It is 1 when there is nothing to build, which also
// avoids dividing by zero.
float SceneLoader::progress() const {
    if (!impl_ || impl_->nodes.empty()) return 1.0f;
    return static_cast<float>(impl_->next) / static_cast<float>(impl_->nodes.size());
}

// Builds up to budget objects and returns true when no work is left, whether the load succeeded or
// failed; the errors tell which. False asks for another call. The budget counts objects, not
// components, so one object with many components still takes a single step.
bool SceneLoader::Step(size_t budget, std::vector<SceneError>& errors) {
    if (!impl_ || failed_) return true;
    Impl& im = *impl_;
    const size_t before = errors.size();
    const size_t maxErrors = DataLimits::Current().maxErrors;
    auto bad = [&](const std::string& path, const std::string& field, const std::string& msg) {
        errors.push_back({im.file, path, field, msg});
    };
    for (size_t n = 0; n < budget && im.next < im.nodes.size(); ++n, ++im.next) {
        auto& node = im.nodes[im.next];
        const Json& o = node.obj;
        auto owned = std::make_unique<GameObject>(StringOr(o, "name", "GameObject"));
        GameObject* go = owned.get();
        if (o.contains("name") && !o["name"].is_string()) bad(node.path, "name", "wrong type: expected a string");
        if (o.contains("tag")) {
            if (o["tag"].is_string()) go->tag = o["tag"].get<std::string>();
            else bad(node.path, "tag", "wrong type: expected a string");
        }
        if (o.contains("layer")) {
            // The integer test comes first because ToInt alone would accept 3.0. Starting layer at
            // -1 keeps it outside the valid range until a conversion succeeds.
            if (int layer = -1; o["layer"].is_number_integer() && ToInt(o["layer"], layer) && layer >= 0 && layer <= 31)
                go->SetLayer(layer);
            else bad(node.path, "layer", "wrong type: expected a layer number 0..31");
        }
        bool active = true;
        if (o.contains("active")) {
            if (o["active"].is_boolean()) active = o["active"].get<bool>();
            else bad(node.path, "active", "wrong type: expected true or false");
        }
        go->SetActive(active);
        im.scene->Adopt(std::move(owned));
        // The parent's slot is already filled, since parents come earlier in nodes. Parenting is
        // done before position, rotation and scale are set, and those are local values relative to
        // that parent.
        if (node.parent >= 0 && im.built[static_cast<size_t>(node.parent)])
            go->transform().SetParent(&im.built[static_cast<size_t>(node.parent)]->transform(), false);
        float f[4];
        if (o.contains("position")) {
            if (ReadFloats(o["position"], f, 3)) go->transform().SetLocalPosition({f[0], f[1], f[2]});
            else bad(node.path, "position", "wrong type: expected [x, y, z]");
        }
        if (o.contains("rotation")) {
            if (ReadFloats(o["rotation"], f, 3)) go->transform().SetLocalRotation(Quat::Euler(f[0], f[1], f[2]));
            else bad(node.path, "rotation", "wrong type: expected Euler degrees [x, y, z]");
        }
        if (o.contains("scale")) {
            if (ReadFloats(o["scale"], f, 3)) go->transform().SetLocalScale({f[0], f[1], f[2]});
            else bad(node.path, "scale", "wrong type: expected [x, y, z]");
        }
        im.built[im.next] = go;
        // Enough errors to fail the load, so building more is pointless. The list is trimmed below
        // to maxErrors entries and a closing note.
        if (errors.size() - before > maxErrors) break;

        if (o.contains("components")) {
            const Json& comps = o["components"];
            if (!comps.is_array()) {
                bad(node.path, "components", "wrong type: expected an array");
                continue;
            }
            for (size_t ci = 0; ci < comps.size(); ++ci) {
                const Json& cj = comps[ci];
                std::string field = "components[" + std::to_string(ci) + "]";
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    bad(node.path, field, "a component needs a \"type\"");
                    continue;
                }
                std::string type = cj["type"].get<std::string>();
                auto comp = ComponentRegistry::Get().Create(type);
                if (!comp) {
                    bad(node.path, field, "unknown component type '" + type + "'");
                    continue;
                }
                if (cj.contains("enabled")) {
                    if (cj["enabled"].is_boolean()) comp->SetEnabled(cj["enabled"].get<bool>());
                    else bad(node.path, type + ".enabled", "wrong type: expected true or false");
                }
                Component* c = go->AttachComponent(std::move(comp));
                SceneError where{im.file, node.path, "", ""};
                // Does not look the path up yet but queues it with the field's address. A value
                // that is not a string is reported straight into errors with the type already in
                // its field, so it skips the prefixing applied to ferr below.
                RefResolver resolve = [&, c, where, type](const Json& v, Handle& target, const RefKind& kind,
                                                          const std::string& fieldPath) {
                    SceneError w = where;
                    w.field = type + "." + fieldPath;
                    if (!v.is_string()) {
                        w.message = "wrong type: a reference is an object path or null";
                        errors.push_back(w);
                        return;
                    }
                    im.fixups.push_back({&target, c->handle(), v.get<std::string>(), &kind, w});
                };
                // Field errors go to a separate list first, so the component type can be put in
                // front: "speed" becomes "Mover.speed" for a component of type Mover.
                std::vector<SceneError> ferr;
                ReadComponentFields(*c, cj, where, resolve, ferr);
                for (auto& e : ferr) {
                    e.field = type + "." + e.field;
                    errors.push_back(std::move(e));
                }
            }
        }
    }
    if (errors.size() - before > maxErrors) {
        errors.resize(before + maxErrors);
        errors.push_back({im.file, "", "", "too many errors; the rest are not listed"});
    }
    if (errors.size() != before) failed_ = true;
    // Unbuilt nodes mean another call is needed, unless an error occurred; then the load ends here
    // instead of going on with the rest.
    if (im.next < im.nodes.size() && !failed_) return false;

    if (!failed_ && !im.resolved) {
        // References are resolved once, in the call that builds the last node. The flag keeps a
        // further Step after completion from doing it again.
        im.resolved = true;
        for (auto& fx : im.fixups) {
            // The scene may have changed between calls. If the component is gone, target points
            // into freed memory, so its handle is checked before anything is written through the
            // pointer.
            if (!Object::Resolve(fx.owner)) continue;
            GameObject* target = nullptr;
            std::string_view p = fx.path;
            // A leading slash is optional. "/Ship/Gun" becomes "Ship/Gun", with "Ship" matched
            // against the root names and "Gun" passed to Find on that root.
            if (!p.empty() && p.front() == '/') p.remove_prefix(1);
            size_t slash = p.find('/');
            std::string_view rootName = p.substr(0, slash);
            for (GameObject* r : im.scene->roots()) {
                if (r->name != rootName) continue;
                if (slash == std::string_view::npos) target = r;
                else if (Transform* t = r->transform().Find(p.substr(slash + 1))) target = &t->gameObject();
                // Several roots may share a name, so the search goes on when the rest of the path
                // is not found under the first match.
                if (target) break;
            }
            if (!target) {
                SceneError e = fx.where;
                e.message = "dangling reference: no object at '" + fx.path + "'";
                errors.push_back(e);
                continue;
            }
            // Turns the object found into what the field expects, such as one of its components.
            // Null means the object exists but lacks it, which gets a different message from a
            // dangling path.
            Object* obj = fx.kind->cast(*target);
            if (!obj) {
                SceneError e = fx.where;
                e.message = "'" + fx.path + "' has no " + fx.kind->typeName;
                errors.push_back(e);
                continue;
            }
            *fx.target = obj->handle();
        }
        if (errors.size() != before) failed_ = true;
    }
    // Empties the scene's whole object list, not just what this load added, so the scene given to
    // Prepare should hold nothing else worth keeping. The pointers in built would dangle
    // afterwards and are dropped too.
    if (failed_) {
        // Nothing of a failed load survives; these objects never woke, so no callbacks run.
        im.scene->objects_.clear();
        im.built.clear();
    }
    return true;
}

// Loads in a single call by giving Step the largest size_t as its budget, so the node count ends
// the loop.
bool SceneLoader::Build(const Json& doc, const std::string& file, Scene& scene, std::vector<SceneError>& errors) {
    if (!Prepare(doc, file, scene, errors)) return false;
    Step(static_cast<size_t>(-1), errors);
    return !failed_;
}

// ---------------------------------------------------------------- Instantiate

static uint64_t Key(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }

// Copies in two passes: first the objects and components, recording old and new handles, then the
// field values. The fields must wait, because a reference may point to a part of the tree that is
// copied later.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    std::unordered_map<uint64_t, Handle> remap;
    std::vector<std::pair<Component*, Component*>> pairs;
    std::vector<std::unique_ptr<GameObject>> made;

    std::function<GameObject*(const GameObject&, GameObject*)> copy = [&](const GameObject& src, GameObject* dstParent) {
        auto owned = std::make_unique<GameObject>(dstParent ? src.name : src.name + "(Clone)");
        GameObject* g = owned.get();
        g->tag = src.tag;
        g->SetLayer(src.layer());
        g->SetActive(dstParent ? src.activeSelf() : false);  // the root wakes last, once placed
        // Objects and components share one map, so a reference to either kind can be redirected to
        // its copy.
        remap[Key(src.handle())] = g->handle();
        for (auto& c : src.components()) {
            auto nc = ComponentRegistry::Get().Create(c->typeName());
            if (!nc) {
                Log::Error(std::string("Instantiate: component type '") + c->typeName() + "' is not registered; left out of the copy");
                continue;
            }
            nc->SetEnabled(c->enabled());
            Component* p = g->AttachComponent(std::move(nc));
            remap[Key(c->handle())] = p->handle();
            pairs.emplace_back(c.get(), p);
        }
        // made owns the new objects until the scene adopts them; moving the pointer does not move
        // the object, so g stays valid. Parents are added before their children, which the reverse
        // loop at the end depends on.
        made.push_back(std::move(owned));
        if (dstParent) g->transform().SetParent(&dstParent->transform(), false);
        g->transform().SetLocalPosition(src.transform().localPosition());
        g->transform().SetLocalRotation(src.transform().localRotation());
        g->transform().SetLocalScale(src.transform().localScale());
        for (Transform* ch : src.transform().children()) copy(ch->gameObject(), g);
        return g;
    };
    GameObject* root = copy(original, nullptr);

    std::vector<SceneError> errors;
    for (auto& [src, dst] : pairs) {
        // Fields travel through JSON, so whatever reflect() exposes is copied and other members
        // keep the values they got on creation. A reference is written as its packed handle
        // instead of a path, so duplicate names cannot confuse it.
        Json j = WriteComponentFields(*src, [](Handle h, const RefKind&) {
            return Json{{"$ref", Key(h)}};
        });
        RefResolver resolve = [&](const Json& v, Handle& target, const RefKind&, const std::string&) {
            uint64_t k = v.is_object() && v.contains("$ref") ? v["$ref"].get<uint64_t>() : 0;
            auto it = remap.find(k);
            // A handle found in remap points inside the copied tree and becomes the copy's. Any
            // other is rebuilt as it was, so a reference to something outside the tree still means
            // the same object.
            target = it != remap.end() ? it->second
                                       : Handle{static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k & 0xffffffffu)};
        };
        SceneError where{"<instantiate>", root->name, "", ""};
        ReadComponentFields(*dst, j, where, resolve, errors);
    }
    // A field that cannot be read back is logged and the copy goes on, unlike a scene load, where
    // one error discards everything.
    for (auto& e : errors) Log::Error("Instantiate: " + e.ToString());

    Engine& eng = Engine::Get();
    // The copy joins its parent's scene, or the active scene without a parent. If that gives none,
    // a new scene is created to hold it.
    Scene* scene = parent ? parent->gameObject().scene() : eng.scenes().activeScene();
    if (!scene) scene = &eng.scenes().NewScene();
    // Children before the root, so waking the root wakes a complete tree.
    for (auto it = made.rbegin(); it != made.rend(); ++it) scene->Adopt(std::move(*it));
    if (parent) root->transform().SetParent(parent, false);
    // Takes back the original's own active flag, which the copy pass held at false for the root.
    // It comes after field copying, adoption and parenting, so activation sees the finished tree.
    root->SetActive(original.activeSelf());
    return root;
}

GameObject* Instantiate(const GameObject& original, Vec3 position, const Quat& rotation, Transform* parent) {
    // The copy arrives with the original's local transform; position and rotation are then
    // replaced, while the scale stays as copied.
    GameObject* g = Instantiate(original, parent);
    g->transform().SetPositionAndRotation(position, rotation);
    return g;
}

}  // namespace engine
