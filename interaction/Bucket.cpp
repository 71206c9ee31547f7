// Bucket.cpp -- scene fields of the bucket.
#include "interaction/Bucket.h"

#include "platform/core/Reflect.h"

namespace captive {

void Bucket::reflect(engine::Reflector& r) {
    r.Field("water", water);
    r.Field("Filled", Filled);
}

}  // namespace captive
