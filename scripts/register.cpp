// Every game object's script class, by the name scene data uses.
#include "scripts/register.h"

#include "platform/scene/script.h"
#include "scripts/Camera.h"
#include "scripts/Car.h"
#include "scripts/HUD.h"
#include "scripts/Menu.h"
#include "scripts/SettingsButton.h"
#include "scripts/CRbutton.h"
#include "scripts/Chip_button.h"
#include "scripts/Opisanie.h"
#include "scripts/Shop.h"
#include "scripts/UPbutton.h"
#include "scripts/shop_button.h"
#include "scripts/ShopBox.h"
#include "scripts/cat.h"
#include "scripts/cat_looks.h"
#include "scripts/global.h"
#include "scripts/PlusItem.h"
#include "scripts/bad.h"
#include "scripts/badcar.h"
#include "scripts/box.h"
#include "scripts/carspawn.h"
#include "scripts/box_market.h"
#include "scripts/coin.h"
#include "scripts/fx.h"
#include "scripts/rush.h"
#include "scripts/heal.h"
#include "scripts/pill_beacon.h"
#include "scripts/loot_window.h"
#include "scripts/main.h"
#include "scripts/movement_first.h"
#include "scripts/movement_startD.h"
#include "scripts/movement.h"
#include "scripts/singletone.h"

namespace game {

// Stores a factory, not an object: registering constructs no T, and each call of the lambda makes
// a separate one, owned by the unique_ptr it returns. T therefore needs a constructor that takes
// no arguments.
template <class T>
static void add(const char* name) {
    plat::ScriptRegistry::instance().add(name, [] { return std::make_unique<T>(); });
}

// The strings are the contract with scene data, and they need not resemble the class: "Camera"
// makes a CameraRig and "movement_startD" a MovementStart. A class can be renamed freely here, but
// a changed string also needs the scenes that use it changed.
void register_scripts() {
    add<Global>("global");
    add<Main>("main");
    add<Menu>("Menu");
    add<CameraRig>("Camera");
    add<HUD>("HUD");
    add<Cat>("cat");
    add<CatLooks>("cat_looks");
    add<Shop>("Shop");
    add<Opisanie>("Opisanie");
    add<UPbutton>("UPbutton");
    add<CRbutton>("CRbutton");
    add<Chip_button>("Chip_button");
    // Spelling and case vary from name to name, "shop_button" beside "SettingsButton", so copy a
    // name exactly.
    add<ShopButton>("shop_button");
    add<SettingsButton>("SettingsButton");
    add<Singletone>("singletone");
    add<Movement>("movement");
    add<MovementStart>("movement_startD");
    add<MovementFirst>("movement_first");
    add<Bad>("bad");
    add<BadCar>("badcar");
    add<Car>("Car");
    add<CarSpawn>("carspawn");
    add<Coin>("coin");
    // "box", "box_market" and "ShopBox" are three separate classes, as are "Car" and "badcar".
    add<Box>("box");
    add<Heal>("heal");
    add<PillBeacon>("pill_beacon");
    add<PlusItem>("PlusItem");
    add<BoxMarket>("box_market");
    add<ShopBox>("ShopBox");
    add<LootWindow>("loot_window");
    add<Fx>("fx");
    add<Rush>("rush");
}

}  // namespace game
