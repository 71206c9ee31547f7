// JsonRecordReader.h -- fills any reflect()-described record from JSON (animation files).
// Bad content never fails hard: a wrong type or an unknown member is a warning and the field
// keeps its value.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Reflect.h"

namespace engine {

class JsonRecordReader final : public Reflector {
public:
    JsonRecordReader(const Json& root, std::string where);

    // Reads `doc` (an object) into `out`; returns the number of problems logged.
    template <class T>
        requires Reflectable<T>
    static int Read(const Json& doc, T& out, const std::string& where) {
        JsonRecordReader r(doc, where);
        if (!doc.is_object()) {
            r.Problem("", "expected an object");
            return r.problems_;
        }
        out.reflect(r);
        r.Finish();
        return r.problems_;
    }

    void Field(const char* name, bool& v) override;
    void Field(const char* name, int& v) override;
    void Field(const char* name, float& v) override;
    void Field(const char* name, std::string& v) override;
    void Field(const char* name, Vec2& v) override;
    void Field(const char* name, Vec3& v) override;
    // [x, y, z] Euler degrees, or [x, y, z, w] as a quaternion.
    void Field(const char* name, Quat& v) override;
    void Field(const char* name, Color& v) override;
    void EnumField(const char* name, int& v, const char* const* names, int count) override;
    void RefField(const char* name, Handle& h, const RefKind& kind) override;
    bool BeginArray(const char* name, size_t& size) override;
    void BeginElement(size_t index) override;
    void EndElement() override;
    void EndArray() override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    using Reflector::Field;

private:
    struct Frame {
        const Json* node;
        std::string path;
        std::vector<std::string> seen;  // members visited (objects only)
    };
    const Json* Lookup(const char* name);
    std::string PathOf(const char* name) const;
    void Problem(const char* name, const std::string& what);
    bool Floats(const char* name, float* out, size_t minCount, size_t maxCount, size_t& got);
    void CheckUnknown(const Frame& f);
    void Finish();

    std::string where_;
    std::vector<Frame> stack_;
    int problems_ = 0;
};

}  // namespace engine
