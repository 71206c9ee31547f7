// JsonRecordReader.cpp -- the JSON side of the reflect visitor, with warnings for bad content.
#include "platform/anim/JsonRecordReader.h"

#include <limits>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {

// Walks a JSON tree in step with a record's reflect() calls and copies matching members into the
// record's fields. A stack of frames holds the current node, its path for messages and the member
// names looked up so far; the constructor pushes the root, Begin calls push and End calls pop.
// Field methods find their value through Lookup and report bad content through Problem. When a
// record closes, members that nobody looked up are reported as unknown. Frames point into the
// caller's JSON, which must outlive the reader.
JsonRecordReader::JsonRecordReader(const Json& root, std::string where) : where_(std::move(where)) {
    stack_.push_back({&root, "", {}});
}

// An empty name gives the frame's own path. Under "keys[2]" the name "time" gives "keys[2].time";
// at the root, whose path is empty, it stays "time".
std::string JsonRecordReader::PathOf(const char* name) const {
    std::string p = stack_.back().path;
    if (name && *name) {
        if (!p.empty()) p += '.';
        p += name;
    }
    return p;
}

void JsonRecordReader::Problem(const char* name, const std::string& what) {
    ++problems_;
    Log::Warning(where_ + ": " + (PathOf(name).empty() ? std::string("<root>") : PathOf(name)) + ": " + what);
}

const Json* JsonRecordReader::Lookup(const char* name) {
    Frame& f = stack_.back();
    if (!name || !*name) return f.node;  // an array element reads itself
    // A named lookup in a node that is not an object counts as an absent member, so the field
    // keeps its value without a warning.
    if (!f.node->is_object()) return nullptr;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    // Marked as seen before the caller checks the type, so a member of the wrong type gets one
    // warning and is not also reported as unknown.
    f.seen.emplace_back(name);
    return &*it;
}

void JsonRecordReader::Field(const char* name, bool& v) {
    const Json* j = Lookup(name);
    if (!j) return;
    if (j->is_boolean()) v = j->get<bool>();
    else if (j->is_number()) v = j->get<double>() != 0;
    else Problem(name, "expected true or false");
}

void JsonRecordReader::Field(const char* name, int& v) {
    const Json* j = Lookup(name);
    if (!j) return;
    if (!j->is_number()) return Problem(name, "expected a whole number");
    double d = j->get<double>();
    // The limit lies below the int maximum of 2147483647, so the rounded value fits the cast
    // further down.
    if (!std::isfinite(d) || std::fabs(d) > 2e9) return Problem(name, "number out of range");
    // A fraction is counted as a problem but still stored: lround turns 2.5 into 3 and -2.5 into
    // -3.
    if (d != std::floor(d)) Problem(name, "expected a whole number; rounded");
    v = static_cast<int>(std::lround(d));
}

void JsonRecordReader::Field(const char* name, float& v) {
    const Json* j = Lookup(name);
    if (!j) return;
    if (!j->is_number()) return Problem(name, "expected a number");
    double d = j->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return Problem(name, "number beyond float range");
    v = static_cast<float>(d);
}

void JsonRecordReader::Field(const char* name, std::string& v) {
    const Json* j = Lookup(name);
    if (!j) return;
    // Other scalars are accepted as text: 7 becomes "7", true becomes "true" and null empties the
    // string. Arrays and objects are refused.
    if (j->is_string()) v = j->get<std::string>();
    else if (j->is_number_integer()) v = std::to_string(j->get<long long>());
    else if (j->is_number() || j->is_boolean()) v = j->dump();
    else if (j->is_null()) v.clear();
    else Problem(name, "expected text");
}

bool JsonRecordReader::Floats(const char* name, float* out, size_t minCount, size_t maxCount, size_t& got) {
    const Json* j = Lookup(name);
    got = 0;
    if (!j) return false;
    if (!j->is_array() || j->size() < minCount || j->size() > maxCount) {
        Problem(name, "expected an array of " + std::to_string(minCount) +
                          (maxCount != minCount ? " to " + std::to_string(maxCount) : std::string()) + " numbers");
        return false;
    }
    // Holds the values until the whole array has passed, so a bad third number leaves `out`
    // untouched. It has four slots, so callers must keep maxCount at 4 or less.
    float tmp[4];
    for (size_t i = 0; i < j->size(); ++i) {
        const Json& e = (*j)[i];
        if (!e.is_number() || !std::isfinite(e.get<double>()) ||
            std::fabs(e.get<double>()) > std::numeric_limits<float>::max()) {
            Problem(name, "expected finite numbers");
            return false;
        }
        tmp[i] = static_cast<float>(e.get<double>());
    }
    got = j->size();
    std::copy(tmp, tmp + got, out);
    return true;
}

void JsonRecordReader::Field(const char* name, Vec2& v) {
    float f[2];
    size_t n;
    if (Floats(name, f, 2, 2, n)) v = {f[0], f[1]};
}

void JsonRecordReader::Field(const char* name, Vec3& v) {
    float f[3];
    size_t n;
    if (Floats(name, f, 3, 3, n)) v = {f[0], f[1], f[2]};
}

void JsonRecordReader::Field(const char* name, Quat& v) {
    float f[4];
    size_t n;
    if (!Floats(name, f, 3, 4, n)) return;
    v = n == 3 ? Quat::Euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.Normalized();
}

void JsonRecordReader::Field(const char* name, Color& v) {
    float f[4] = {1, 1, 1, 1};
    size_t n;
    // With three numbers alpha is 1, whatever alpha the field had before.
    if (Floats(name, f, 3, 4, n)) v = {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f};
}

void JsonRecordReader::EnumField(const char* name, int& v, const char* const* names, int count) {
    const Json* j = Lookup(name);
    if (!j) return;
    if (j->is_string()) {
        const std::string s = j->get<std::string>();
        for (int i = 0; i < count; ++i)
            if (s == names[i]) {
                v = i;
                return;
            }
        std::string options;
        for (int i = 0; i < count; ++i) options += (i ? ", " : "") + std::string(names[i]);
        return Problem(name, "unknown value \"" + s + "\" (one of " + options + ")");
    }
    // An index is accepted too, from 0 to count - 1. The comparison is made as long long, before
    // narrowing, so a huge number cannot wrap into range.
    if (j->is_number_integer() && j->get<long long>() >= 0 && j->get<long long>() < count) {
        v = static_cast<int>(j->get<long long>());
        return;
    }
    Problem(name, "expected one of the value names");
}

void JsonRecordReader::RefField(const char* name, Handle&, const RefKind&) {
    // Lookup also marks the member as seen, so it gets this warning alone. The handle keeps its
    // value.
    if (Lookup(name)) Problem(name, "object references are not allowed in this file");
}

bool JsonRecordReader::BeginArray(const char* name, size_t& size) {
    const Json* j = Lookup(name);
    if (!j) return false;
    if (!j->is_array()) {
        Problem(name, "expected an array");
        return false;
    }
    size = j->size();
    // PathOf reads the top frame, so the path is built from the parent before the push puts the
    // array on top.
    stack_.push_back({j, PathOf(name), {}});
    return true;
}

void JsonRecordReader::BeginElement(size_t index) {
    const Frame& arr = stack_.back();
    // The index must be below the size BeginArray gave. The new frame is complete before push_back
    // can move the stack's storage, which would leave `arr` dangling.
    stack_.push_back({&(*arr.node)[index], arr.path + "[" + std::to_string(index) + "]", {}});
}

// A record element is checked by its own EndRecord.
void JsonRecordReader::EndElement() { stack_.pop_back(); }

void JsonRecordReader::EndArray() { stack_.pop_back(); }

bool JsonRecordReader::BeginRecord(const char* name) {
    const Json* j = Lookup(name);
    if (!j) return false;
    if (!j->is_object()) {
        Problem(name, "expected an object");
        return false;
    }
    // An array element's record is the element frame itself.
    if (!name || !*name) {
        // This second frame shares the element's node and path but collects its own seen names.
        // EndRecord checks and pops it, then EndElement pops the element frame beneath.
        stack_.push_back({j, stack_.back().path, {}});
        return true;
    }
    stack_.push_back({j, PathOf(name), {}});
    return true;
}

// Call only after a BeginRecord that returned true. After false no frame was pushed, and this pop
// would remove the parent's.
void JsonRecordReader::EndRecord() {
    CheckUnknown(stack_.back());
    stack_.pop_back();
}

void JsonRecordReader::CheckUnknown(const Frame& f) {
    if (!f.node->is_object()) return;
    for (auto it = f.node->begin(); it != f.node->end(); ++it) {
        if (std::find(f.seen.begin(), f.seen.end(), it.key()) != f.seen.end()) continue;
        ++problems_;
        Log::Warning(where_ + ": " + (f.path.empty() ? std::string() : f.path + ".") + it.key() +
                     ": unknown field, ignored");
    }
}

void JsonRecordReader::Finish() {
    // No End call pops the root frame, so its unknown members are checked here, once reflect() has
    // visited all its fields.
    if (!stack_.empty()) CheckUnknown(stack_.front());
}

}  // namespace engine
