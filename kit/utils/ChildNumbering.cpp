// ChildNumbering.cpp -- numbering from 1, as rows and slots are counted by people.
#include "kit/utils/ChildNumbering.h"

namespace BrennoUtils {

void ChildNumbering::RenameChildren() {
    if (newName.empty()) return;
    int n = 1;
    for (engine::Transform* ch : transform().children()) ch->gameObject().name = newName + std::to_string(n++);
}

}  // namespace BrennoUtils
