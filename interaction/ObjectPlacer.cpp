// ObjectPlacer.cpp -- the four item layouts and the test layout, applied once at the scene's first frame.
#include "interaction/ObjectPlacer.h"

#include <string>

#include "game/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Trace.h"

namespace captive {

// Moves items already in the scene to preset spots; nothing is spawned here. Start reads the game
// mode, then takes either the test layout or one of four random ones, and traces the result last.
// The four share one table, whose cells name a list spot, the well or a drawer, and each move ends
// in SetPosWithParent. An unset item is skipped silently, while a missing spot is logged and
// leaves its item where the scene had it, so one bad entry does not stop the rest.
void ObjectPlacer::reflect(engine::Reflector& r) {
    r.Field("testMode", testMode);
    r.Field("Well_Pos", Well_Pos);
    r.Field("Petrol_Pos", Petrol_Pos);
    r.Field("Bucket_Pos", Bucket_Pos);
    r.Field("Book_Pos", Book_Pos);
    r.Field("ScrewDriver_Pos", ScrewDriver_Pos);
    r.Field("BigOBJ_Pos", BigOBJ_Pos);
    r.Field("KeyDrawer_Pos", KeyDrawer_Pos);
    r.Field("Key_Pos", Key_Pos);
    r.Field("Code_Pos", Code_Pos);
    r.Field("Pryer_Pos", Pryer_Pos);
    r.Field("StairPiece_Pos", StairPiece_Pos);
    r.Field("Welder_Pos", Welder_Pos);
    r.Field("FlashLight_Pos", FlashLight_Pos);
    r.Field("Heli_Test_Pos", Heli_Test_Pos);
    r.Field("Door_Test_Pos", Door_Test_Pos);
    r.Field("wellWater", wellWater);
    r.Field("drawerWithObjs", drawerWithObjs);
    r.Field("Bucket", Bucket);
    r.Field("SercretBook", SercretBook);
    r.Field("Petrol", Petrol);
    r.Field("Code", Code);
    r.Field("HeliKey", HeliKey);
    r.Field("BookshelfKey", BookshelfKey);
    r.Field("LockerKey", LockerKey);
    r.Field("GateKey", GateKey);
    r.Field("Screwdriver", Screwdriver);
    r.Field("HeliHandle", HeliHandle);
    r.Field("Axe", Axe);
    r.Field("Shovel", Shovel);
    r.Field("HeliGuide", HeliGuide);
    r.Field("Welder", Welder);
    r.Field("StairPiece", StairPiece);
    r.Field("IronPryer", IronPryer);
    r.Field("FlashLight", FlashLight);
}

void ObjectPlacer::Start() {
    // Read before any layout runs, because ApplyLayout tests the flag to decide on nightmare-only
    // rows.
    nightmare_ = engine::Prefs::GetString(PrefKeys::GameMode) == GameModes::Nightmare;
    int layout = 0;
    if (testMode) {
        SetTestPos();
    } else {
        // The draw is kept for the trace: 2 runs SetPos02, which uses column 1, and is traced as
        // 2. Anything but 1 to 3 lands in the default, so some layout is applied whatever is
        // drawn.
        switch (layout = engine::Random::Range(1, 5)) {
            case 1: SetPos01(); break;
            case 2: SetPos02(); break;
            case 3: SetPos03(); break;
            default: SetPos04(); break;
        }
    }
    TracePlacement(layout);
}

// Where every item ended up (two games of one race must agree), with the layout (0: the test one).
void ObjectPlacer::TracePlacement(int layout) const {
    if (!engine::Trace::active()) return;
    engine::Json items = engine::Json::object();
    // Lists items whether or not the layout moved them, so one left alone is traced at its scene
    // position.
    for (const Item* item : {&Bucket, &SercretBook, &Petrol, &Code, &HeliKey, &BookshelfKey, &LockerKey, &GateKey, &Screwdriver,
                             &HeliHandle, &Axe, &Shovel, &HeliGuide, &Welder, &StairPiece, &IronPryer, &FlashLight}) {
        const engine::GameObject* go = item->get();
        if (!go) continue;
        const engine::Vec3 p = go->transform().position();
        // Keyed by object name, so items need distinct names to appear separately.
        items[go->name] = {p.x, p.y, p.z};
    }
    engine::Trace::Emit("items_placed", {{"layout", layout}, {"items", items}});
}

// A null target leaves the object untouched; a null parentObj keeps its current parent.
void ObjectPlacer::SetPosWithParent(engine::GameObject* obj, engine::Transform* target, engine::GameObject* parentObj,
                                    bool changeRotation) {
    if (!obj || !target) return;
    engine::Transform& t = obj->transform();
    t.SetPosition(target->position());
    if (changeRotation) t.SetRotation(target->rotation());
    // Parenting makes the item follow its holder later: a key in a drawer slides along when the
    // drawer opens.
    if (parentObj) t.SetParent(&parentObj->transform(), true);
}

// An index past the end and an unset entry are treated alike: both warn with the list name and
// index, and return null.
engine::Transform* ObjectPlacer::Spot(const Spots& list, const char* listName, size_t index) const {
    engine::Transform* t = index < list.size() ? list[index].get() : nullptr;
    if (!t)
        engine::Log::Warning(std::string("ObjectPlacer on \"") + gameObject().name + "\": no " + listName + "[" +
                             std::to_string(index) + "]");
    return t;
}

// Takes the spot's rotation every time and leaves the parent alone. The item is tested first, so
// an unset one causes no spot warning.
void ObjectPlacer::Place(const Item& item, const Spots& list, const char* listName, size_t index) {
    if (!item) return;
    if (engine::Transform* t = Spot(list, listName, index)) SetPosWithParent(item.get(), t, nullptr, true);
}

// Parents the item to the water, so it moves when the water does. Both the spot and the water are
// required; with only one, the item is not moved.
void ObjectPlacer::PlaceOnWell(const Item& item, bool changeRotation) {
    if (!item) return;
    if (!Well_Pos || !wellWater) {
        engine::Log::Warning(std::string("ObjectPlacer on \"") + gameObject().name + "\": no Well_Pos or wellWater");
        return;
    }
    SetPosWithParent(item.get(), Well_Pos.get(), wellWater.get(), changeRotation);
}

// Spot and drawer are separate indices into separate lists. Both are looked up before deciding, so
// if both are missing both are logged, and the item moves only when both exist.
void ObjectPlacer::PlaceInDrawer(const Item& item, size_t spot, size_t drawer, bool changeRotation) {
    if (!item) return;
    engine::Transform* t = Spot(KeyDrawer_Pos, "KeyDrawer_Pos", spot);
    engine::GameObject* d = drawer < drawerWithObjs.size() ? drawerWithObjs[drawer].get() : nullptr;
    if (!d)
        engine::Log::Warning(std::string("ObjectPlacer on \"") + gameObject().name + "\": no drawerWithObjs[" +
                             std::to_string(drawer) + "]");
    if (t && d) SetPosWithParent(item.get(), t, d, changeRotation);
}

void ObjectPlacer::Put(const Item& item, const Cell& cell) {
    // The kind decides which cell fields count. The list pointer is null for well and drawer
    // cells, so it may be dereferenced only in the List case.
    switch (cell.at) {
        case Cell::At::List: Place(item, this->*cell.list, cell.listName, cell.index); break;
        case Cell::At::Well: PlaceOnWell(item, cell.changeRotation); break;
        case Cell::At::Drawer: PlaceInDrawer(item, cell.index, cell.drawer, cell.changeRotation); break;
    }
}

// The four layouts side by side: a row per item, run top to bottom, a column per layout.
void ObjectPlacer::ApplyLayout(int layout) {
// Builds the member pointer and the name used in warnings from the same token, so the two cannot
// disagree. AT(Key_Pos, 6) needs at least seven entries in Key_Pos.
#define AT(list, i) Cell{Cell::At::List, &ObjectPlacer::list, #list, i, 0, true}
#define WELL(rotate) Cell{Cell::At::Well, nullptr, nullptr, 0, 0, rotate}
#define DRAWER(spot, drawer, rotate) Cell{Cell::At::Drawer, nullptr, nullptr, spot, drawer, rotate}
    // Holds member pointers rather than objects, so one static table serves any ObjectPlacer; Put
    // resolves them against this instance.
    struct Row {
        Item ObjectPlacer::*item;
        Cell where[4];
        bool nightmareOnly = false;
    };
    // Within a column no two rows share a spot, and exactly one item goes to the well; keep both
    // true when editing, or items will overlap. GateKey has no row, so these layouts leave it in
    // place.
    static const Row kRows[] = {
        {&ObjectPlacer::Bucket, {AT(Bucket_Pos, 0), AT(Bucket_Pos, 0), AT(Bucket_Pos, 1), AT(Bucket_Pos, 0)}},
        {&ObjectPlacer::SercretBook, {AT(Book_Pos, 0), AT(Book_Pos, 0), AT(Book_Pos, 1), AT(Book_Pos, 0)}},
        {&ObjectPlacer::Petrol, {AT(Petrol_Pos, 0), AT(Petrol_Pos, 1), AT(Petrol_Pos, 0), AT(Petrol_Pos, 1)}},
        {&ObjectPlacer::Code, {AT(Code_Pos, 0), DRAWER(0, 0, false), AT(Code_Pos, 2), AT(Code_Pos, 3)}},
        {&ObjectPlacer::HeliKey, {AT(Key_Pos, 0), AT(Key_Pos, 6), AT(Key_Pos, 2), AT(Key_Pos, 1)}},
        {&ObjectPlacer::BookshelfKey, {AT(Key_Pos, 4), AT(Key_Pos, 1), AT(Key_Pos, 0), AT(Key_Pos, 4)}},
        {&ObjectPlacer::LockerKey, {AT(Key_Pos, 3), AT(Key_Pos, 0), AT(Key_Pos, 5), DRAWER(1, 1, true)}},
        {&ObjectPlacer::Screwdriver,
         {AT(ScrewDriver_Pos, 0), WELL(false), AT(ScrewDriver_Pos, 1), AT(ScrewDriver_Pos, 1)}},
        {&ObjectPlacer::HeliHandle, {AT(BigOBJ_Pos, 0), AT(BigOBJ_Pos, 0), AT(BigOBJ_Pos, 1), AT(BigOBJ_Pos, 2)}},
        {&ObjectPlacer::Axe, {AT(BigOBJ_Pos, 1), AT(BigOBJ_Pos, 1), AT(BigOBJ_Pos, 0), WELL(false)}},
        {&ObjectPlacer::Shovel, {AT(BigOBJ_Pos, 2), AT(BigOBJ_Pos, 2), AT(BigOBJ_Pos, 2), AT(BigOBJ_Pos, 0)}},
        {&ObjectPlacer::HeliGuide, {WELL(true), AT(Code_Pos, 1), WELL(true), AT(BigOBJ_Pos, 1)}},
        {&ObjectPlacer::StairPiece,
         {AT(StairPiece_Pos, 1), AT(StairPiece_Pos, 2), AT(StairPiece_Pos, 0), AT(StairPiece_Pos, 3)}},
        {&ObjectPlacer::IronPryer, {AT(Pryer_Pos, 0), AT(Pryer_Pos, 1), AT(Pryer_Pos, 2), AT(Pryer_Pos, 3)}},
        {&ObjectPlacer::Welder, {AT(Welder_Pos, 0), AT(Welder_Pos, 1), AT(Welder_Pos, 3), AT(Welder_Pos, 2)}},
        {&ObjectPlacer::FlashLight,
         {AT(FlashLight_Pos, 0), AT(FlashLight_Pos, 0), AT(FlashLight_Pos, 1), AT(FlashLight_Pos, 1)},
         true},
    };
#undef AT
#undef WELL
#undef DRAWER
    // The column index is not checked, so layout must be 0 to 3. Outside nightmare mode the
    // FlashLight row is skipped and that item stays put.
    for (const Row& row : kRows)
        if (!row.nightmareOnly || nightmare_) Put(this->*row.item, row.where[layout]);
}

// Names count from 1, columns from 0. Calling these before Start treats the game as not nightmare,
// since the flag is still false.
void ObjectPlacer::SetPos01() { ApplyLayout(0); }
void ObjectPlacer::SetPos02() { ApplyLayout(1); }
void ObjectPlacer::SetPos03() { ApplyLayout(2); }
void ObjectPlacer::SetPos04() { ApplyLayout(3); }

// Uses plain list spots only, with no well, drawer or reparenting. It places GateKey, which the
// table omits, but leaves LockerKey, StairPiece, IronPryer, Welder and FlashLight where they are.
void ObjectPlacer::SetTestPos() {
    Place(Bucket, Bucket_Pos, "Bucket_Pos", 0);
    Place(SercretBook, Door_Test_Pos, "Door_Test_Pos", 0);
    Place(Petrol, Heli_Test_Pos, "Heli_Test_Pos", 0);
    Place(Code, Door_Test_Pos, "Door_Test_Pos", 1);
    Place(HeliKey, Heli_Test_Pos, "Heli_Test_Pos", 1);
    Place(BookshelfKey, Key_Pos, "Key_Pos", 4);
    Place(GateKey, Door_Test_Pos, "Door_Test_Pos", 2);
    Place(Screwdriver, Door_Test_Pos, "Door_Test_Pos", 3);
    Place(HeliHandle, Heli_Test_Pos, "Heli_Test_Pos", 2);
    Place(Axe, Door_Test_Pos, "Door_Test_Pos", 4);
    Place(Shovel, BigOBJ_Pos, "BigOBJ_Pos", 0);
    Place(HeliGuide, Heli_Test_Pos, "Heli_Test_Pos", 3);
}

}  // namespace captive
