// ObjectPlacer.h -- lays the compound's items out at the scene's first frame, one of four layouts or the test one.
#pragma once

#include <vector>

#include "platform/core/Object.h"

namespace captive {

class ObjectPlacer final : public engine::Component {
    ENGINE_COMPONENT(ObjectPlacer)
public:
    using Spots = std::vector<engine::Ref<engine::Transform>>;
    using Item = engine::Ref<engine::GameObject>;

    bool testMode = false;
    engine::Ref<engine::Transform> Well_Pos;
    Spots Petrol_Pos, Bucket_Pos, Book_Pos, ScrewDriver_Pos, BigOBJ_Pos, KeyDrawer_Pos, Key_Pos, Code_Pos,
        Pryer_Pos, StairPiece_Pos, Welder_Pos, FlashLight_Pos, Heli_Test_Pos, Door_Test_Pos;
    engine::Ref<engine::GameObject> wellWater;
    std::vector<engine::Ref<engine::GameObject>> drawerWithObjs;
    Item Bucket, SercretBook, Petrol, Code, HeliKey, BookshelfKey, LockerKey, GateKey, Screwdriver, HeliHandle, Axe,
        Shovel, HeliGuide, Welder, StairPiece, IronPryer, FlashLight;

    void reflect(engine::Reflector& r) override;
    void Start() override;

    void SetPos01();
    void SetPos02();
    void SetPos03();
    void SetPos04();
    void SetTestPos();
    // The one placing step: world position (and rotation if asked) from the target, then the parent.
    void SetPosWithParent(engine::GameObject* obj, engine::Transform* target, engine::GameObject* parentObj,
                          bool changeRotation);

private:
    // Bounds-checked spot lookup: a short list is scene data error, logged, and the item stays put.
    engine::Transform* Spot(const Spots& list, const char* listName, size_t index) const;
    void Place(const Item& item, const Spots& list, const char* listName, size_t index);
    void PlaceOnWell(const Item& item, bool changeRotation);
    void PlaceInDrawer(const Item& item, size_t spot, size_t drawer, bool changeRotation);
    // Where one item goes in a layout: a spot list and index, the well, or a drawer spot.
    struct Cell {
        enum class At { List, Well, Drawer } at;
        Spots ObjectPlacer::*list;
        const char* listName;
        size_t index, drawer;
        bool changeRotation;
    };
    void Put(const Item& item, const Cell& cell);
    // `layout` 0-3: the column of the four-layout table.
    void ApplyLayout(int layout);
    void TracePlacement(int layout) const;
    bool nightmare_ = false;
};

}  // namespace captive
