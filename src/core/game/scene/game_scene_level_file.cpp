// The level file as the scene reads it: the settings (map, gameDesign, candies) and the two object
// passes that send each element to its loader.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/helpers/game_object.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/visual/tile_map.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/ghost_cloud.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/pollen_drawer.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/water_element.hpp"
#include "core/game/scene/level_limits.hpp"
#include "core/game/scene/level_load_log.hpp"
#include "core/game/scene/level_metadata_layer_selection.hpp"
#include "core/game/scene/level_resource_scanner.hpp"
#include "core/game/tutorials/tutorial_prompt_loader.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace Vinesnap::GameMain {

using Framework::Core::Rectangle;
using Framework::Core::Vector;
using A = LevelAttributes;

namespace {

// The design area that maps are laid out against. ReadMap centres a map across the width and caps
// the visible rectangle with both values.
constexpr float DesignWidth = 2560.0f;
constexpr float DesignHeight = 1440.0f;
// Vertical gravity used when the gameDesign element gives no globalGravityY. The mobile value is
// three times the classic one.
constexpr float ClassicGravity = 784.0f;
constexpr float MobileGravity = 2352.0f;

// Several element names can share one value, as the five spike names do. A new value needs a name
// in DispatchTable and a case in one of the two switches of LoadObjectsFromMap. Without the case
// the element still counts towards the object limit but the default branch drops it silently.
enum class Loader {
    LightBulb,
    Axe,
    Bomb,
    GravityButton,
    PauseSwitcher,
    RotatedCircle,
    ConveyorBelt,
    SteamTube,
    Bouncer,
    Lantern,
    Spike,
    Bubble,
    Target,
    Rocket,
    Ghost,
    Mouse,
    Hand,
    BambooTube,
    Pump,
    Star,
    Grab,
    Sock,
    Snail,
    Ants,
    Tutorial,
};

// Element names are matched exactly (letter case matters).
const std::unordered_map<std::string_view, Loader>& DispatchTable() {
    // Built once, on the first call, and shared by every later one. The keys are views that own no
    // text, which works because they point at string literals. A key taken from a temporary string
    // would dangle.
    static const std::unordered_map<std::string_view, Loader> table = [] {
        std::unordered_map<std::string_view, Loader> names = {
            {"lightBulb", Loader::LightBulb},
            {"lightbulb", Loader::LightBulb},
            {"axe", Loader::Axe},
            {"bomb", Loader::Bomb},
            {"gravitySwitch", Loader::GravityButton},
            {"pauseSwitcher", Loader::PauseSwitcher},
            {"rotatedCircle", Loader::RotatedCircle},
            {"conveyorBelt", Loader::ConveyorBelt},
            {"transporter", Loader::ConveyorBelt},
            {"steamTube", Loader::SteamTube},
            {"bouncer1", Loader::Bouncer},
            {"bouncer2", Loader::Bouncer},
            {"lantern", Loader::Lantern},
            {"spike1", Loader::Spike},
            {"spike2", Loader::Spike},
            {"spike3", Loader::Spike},
            {"spike4", Loader::Spike},
            {"electro", Loader::Spike},
            {"bubble", Loader::Bubble},
            {"target", Loader::Target},
            {"rocket", Loader::Rocket},
            {"ghost", Loader::Ghost},
            {"mouse", Loader::Mouse},
            {"gap", Loader::Mouse},
            {"hand", Loader::Hand},
            {"pipe", Loader::BambooTube},
            {"pump", Loader::Pump},
            {"star", Loader::Star},
            {"grab", Loader::Grab},
            {"sock", Loader::Sock},
            {"load", Loader::Snail},
            {"ants", Loader::Ants},
            {"tutorialText", Loader::Tutorial},
        };
        // The numbered signs go to the same loader as tutorialText, so LoadTutorials receives both
        // kinds in one list.
        static const char* const signs[] = {"tutorial01", "tutorial02", "tutorial03", "tutorial04",
                                            "tutorial05", "tutorial06", "tutorial07", "tutorial08",
                                            "tutorial09", "tutorial10", "tutorial11"};
        for (const char* sign : signs) {
            names.emplace(sign, Loader::Tutorial);
        }
        return names;
    }();
    return table;
}

// This must name exactly the loaders that have a case in the first switch of LoadObjectsFromMap. A
// loader listed here without a case there is loaded in neither pass, because the second pass skips
// it.
bool IsFirstPass(Loader loader) {
    return loader == Loader::LightBulb || loader == Loader::Axe || loader == Loader::Bomb;
}

// Keeps the result of the table lookup so that neither pass repeats it. The node is only a handle
// into the parsed document, which must stay alive while the list is in use.
struct DispatchedElement {
    pugi::xml_node element;
    Loader loader;
};

// The map size of the file in design units, held to what the map may measure.
float MapSize(const pugi::xml_node& element, const char* attribute, float scale, float max) {
    const float value = A::Scaled(element, attribute, A::Float(element, attribute), scale, max);
    // The scaling step is given only the upper bound; this clamp adds the lower one.
    return A::Clamp(element, attribute, value, LevelLimits::MinMapSize, max);
}

} // namespace

std::array<std::string_view, 2> GameScene::PicturesOfEveryLevel() {
    return {PollenDrawer::DotResource, GhostCloudResource};
}

// The names are sorted because an unordered map yields its keys in no fixed order. Aliases such as
// lightBulb and lightbulb both appear, and the views stay valid since they refer to literals.
std::vector<std::string_view> GameScene::ObjectElementNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : DispatchTable()) {
        names.push_back(entry.first);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Fills the map fields and the centring offset. ReadGameDesign uses MapWidth, MapHeight and that
// offset to place the water, so the map element has to come before gameDesign in the file for the
// water to fit the map.
void GameScene::ReadMap(const pugi::xml_node& element, float scale, LevelMetadataResult& result) {
    MapWidth = MapSize(element, "width", scale, LevelLimits::MaxMapWidth);
    MapHeight = MapSize(element, "height", scale, LevelLimits::MaxMapHeight);
    // Each side is cut to the design area on its own: a map of 3000 by 1000 gives a visible
    // rectangle of 2560 by 1000.
    VisibleMapRect = Rectangle(0.0f, 0.0f, std::min(DesignWidth, MapWidth), std::min(DesignHeight, MapHeight));
    // Half of the spare width goes to the left. A map 2000 wide starts at 280, while one 3000 wide
    // starts at -220 and so overhangs both sides equally.
    result.centringOffset = (DesignWidth - MapWidth) * 0.5f;
    MapBounds = Rectangle(result.centringOffset, 0.0f, MapWidth, MapHeight);
    LevelNameKey = A::Text(element, "levelName");
    if (PackConfig::GetEarthBg(root_.CurrentPack)) {
        // Without a background the offsets fall back to 0, which avoids reading through a null
        // pointer.
        const float backWidth = Back != nullptr ? static_cast<float>(Back->width) : 0.0f;
        const float backHeight = Back != nullptr ? static_cast<float>(Back->height) : 0.0f;
        // One more earth image is made for each direction in which the map outgrows the design
        // area, shifted by the size of the background. A map of 3000 by 1500 therefore gets three:
        // one to the side, one below and the plain one at 0, 0.
        if (MapWidth > DesignWidth) {
            CreateEarthImageWithOffsetXY(backWidth, 0.0f);
        }
        if (MapHeight > DesignHeight) {
            CreateEarthImageWithOffsetXY(0.0f, backHeight);
        }
        CreateEarthImageWithOffsetXY(0.0f, 0.0f);
    }
}

// Only the two map offsets go back through the result; the other settings are stored in the scene
// or in LevelContext at once. The offsets are read first because the water position below depends
// on them.
void GameScene::ReadGameDesign(const pugi::xml_node& element, float scale, float yOffset, LevelMetadataResult& result) {
    // The clamp comes before the cast because converting a float that does not fit an int is
    // undefined. The cast drops the fraction towards zero, so 12.9 becomes 12 and -12.9 becomes
    // -12.
    result.mapOffsetX = static_cast<int>(A::Clamp(element, "mapOffsetX", A::Coordinate(element, "mapOffsetX"),
                                                  -LevelLimits::MaxCoordinate, LevelLimits::MaxCoordinate));
    result.mapOffsetY = static_cast<int>(A::Clamp(element, "mapOffsetY", A::Coordinate(element, "mapOffsetY"),
                                                  -LevelLimits::MaxCoordinate, LevelLimits::MaxCoordinate));
    RopePhysicsSpeed = A::Float(element, "ropePhysicsSpeed");
    // Kept in a local because it also decides the rope speed factor and the default gravity
    // further down.
    const bool mobile = A::Flag(element, "useMobilePhysics");
    LevelContext::SelectPhysicsModel(mobile, A::Flag(element, "useChronohopRocketPhysics"));
    NightLevel = A::Flag(element, "nightLevel");
    TwoParts = A::Flag(element, "twoParts");
    // The flag is set while the file is still being walked, so a candy element after gameDesign
    // finds it set and one before it does not.
    if (TwoParts) {
        MainCandyPlaced = true;
    }
    WaterHeight = A::Scaled(element, "water", A::Float(element, "water"), scale, LevelLimits::MaxCoordinate);
    WaterSpeed = A::Scaled(element, "waterSpeed", A::Float(element, "waterSpeed"), scale, LevelLimits::MaxCoordinate);
    // A height of 0 or less means a level without water, and Water is left as it was.
    if (WaterHeight > 0.0f) {
        const float left = result.centringOffset + static_cast<float>(result.mapOffsetX);
        // The water is measured up from the lower edge of the map. With a yOffset of 0, a
        // mapOffsetY of 20 and a map 1440 high, that edge lies at 1460.
        const float bottom = static_cast<float>(result.mapOffsetY) + yOffset + MapHeight;
        Water = WaterElement::CreateForLevel(WaterHeight, left, MapWidth, bottom);
        if (Water == nullptr) {
            // The water said why; the level plays dry.
            WaterHeight = 0.0f;
            WaterSpeed = 0.0f;
        }
    }
    // The classic model runs ropes 1.4 times as fast as the file says: a value of 1.0 is stored as
    // 1.4, while the mobile model keeps 1.0.
    RopePhysicsSpeed *= mobile ? 1.0f : 1.4f;
    const float gravityX = A::FloatOr(element, "globalGravityX", 0.0f);
    const float gravityY = A::FloatOr(element, "globalGravityY", mobile ? MobileGravity : ClassicGravity);
    // Defaults and file values go through the same clamp, so each component stays within
    // MaxGravity in both directions.
    Gravity.SetBaseVector(
        Vector(A::Clamp(element, "globalGravityX", gravityX, -LevelLimits::MaxGravity, LevelLimits::MaxGravity),
               A::Clamp(element, "globalGravityY", gravityY, -LevelLimits::MaxGravity, LevelLimits::MaxGravity)));
    // The connector settings are only stored here. CreateConnectorRope acts on them after the
    // walk, when the candies it ties together exist.
    CandiesConnected = A::Flag(element, "candiesConnected");
    ConnectorLength = A::Scaled(element, "candiesConnectedLength", A::Float(element, "candiesConnectedLength"), scale,
                                LevelLimits::MaxCoordinate);
    ConnectorBreakable = A::GetBoolAttribute(element, "candiesConnectedBreakable", true);
}

// Runs before LoadObjectsFromMap, which works on the candies made here and takes the map offsets
// as arguments. It resets the physics context, walks the selected layers once in document order,
// installs the candies, sets their boxes and finally ties the connector. The order within the file
// matters, since each element is placed with the offsets known when it is reached.
LevelMetadataResult GameScene::LoadAllLevelMetadata(const pugi::xml_node& root, float scale, float yOffset) {
    LevelMetadataResult result;
    // Nothing of the previous level's physics survives: classic model, classic link length.
    LevelContext::Reset();
    LevelContext::SelectPhysicsModel(false, false);

    int candies = 0;
    for (const pugi::xml_node& layer : LevelMetadataLayerSelection::SelectLayers(root)) {
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
            // Comments and text between the tags are nodes too and carry no settings.
            if (element.type() != pugi::node_element) {
                continue;
            }
            const std::string_view name = element.name();
            // Settings before `map` and `gameDesign` see a centring offset and map offsets of 0.
            const LevelTransform transform{scale, result.centringOffset + static_cast<float>(result.mapOffsetX),
                                           yOffset + static_cast<float>(result.mapOffsetY)};
            if (name == "map") {
                ReadMap(element, scale, result);
            } else if (name == "gameDesign") {
                ReadGameDesign(element, scale, yOffset, result);
            } else if (name == "candyL" || name == "candyR") {
                const Vector position = transform.Position(element);
                // Each half waits in its own pending slot until InstallSplitCandyState. A second
                // element of the same name replaces the first, and the assignment frees the body
                // held before.
                std::unique_ptr<CandyBody>& half = name == "candyL" ? PendingLeftHalf : PendingRightHalf;
                half = CreateSplitHalfBody(name == "candyL" ? CandyBodyRole::FirstHalf : CandyBodyRole::SecondHalf,
                                           position.x, position.y);
            } else if (name == "candy") {
                // Every candy is counted but only those within the limit are placed, so the log
                // entry after the loop can give the real number. The two halves do not count.
                if (++candies <= LevelLimits::MaxLevelObjects) {
                    PlaceCandyElement(element, transform.Position(element));
                }
            }
        }
    }
    if (candies > LevelLimits::MaxLevelObjects) {
        LevelLoadLog::Logger().Write(LevelLoadLog::TooManyObjects, candies, LevelLimits::MaxLevelObjects);
    }

    // Both steps wait until the whole file is read, because halves and candies may come in either
    // order. They come before the boxes below, which go by the active bodies of the first candy.
    InstallSplitCandyState();
    InstallFlyingCandies();
    // The boxes follow the physics model the settings chose. The scene makes every candy and half
    // picture as a game object.
    if (!Candies.empty()) {
        // The whole body of the first candy gets a box adjusted to the size of its picture. A
        // candy without a whole body or a picture is passed over.
        if (CandyBody* main = Candies.front()->WholeBody(); main != nullptr && main->Visual != nullptr) {
            auto* visual = static_cast<Framework::Helpers::GameObject*>(main->Visual);
            visual->boundingBox = GetCandyBoundingBox(visual);
        }
        // Halves take a fixed box that does not depend on the picture size. The whole body is left
        // out since it was handled just above.
        for (CandyBody* body : Candies.front()->Lifecycle.ActiveBodies()) {
            if (body->Role != CandyBodyRole::Whole && body->Visual != nullptr) {
                static_cast<Framework::Helpers::GameObject*>(body->Visual)->boundingBox = GetSplitCandyBoundingBox();
            }
        }
    }
    CreateConnectorRope();
    return result;
}

// Ties the first two candies in list order, and does nothing when the level does not ask for it or
// has fewer than two. It reads the current positions of both points, so the candies must already
// be placed.
void GameScene::CreateConnectorRope() {
    if (!CandiesConnected || Candies.size() < 2) {
        return;
    }
    Framework::Physics::ConstrainedPoint* head = Candies[0]->WholeBody()->Point;
    Framework::Physics::ConstrainedPoint* tail = Candies[1]->WholeBody()->Point;
    ConnectorRope = std::make_unique<Bungee>();
    ConnectorRope->InitWithHeadAtXYTailAtTXTYandLength(head, head->pos.x, head->pos.y, tail, tail->pos.x, tail->pos.y,
                                                       ConnectorLength);
    // An unbreakable connector is an ordinary rope with two extra flags, both set before the rope
    // is registered.
    if (!ConnectorBreakable) {
        ConnectorRope->chain = true;
        ConnectorRope->axeOnly = true;
    }
    // Ropes receives a bare pointer while ConnectorRope keeps ownership, so the entry is good only
    // as long as ConnectorRope holds this rope.
    Ropes.RegisterConnector(ConnectorRope.get());
}

// Collects the known elements into one list, then loads it in two passes and hands over the
// tutorials last. The candies must already be in place: the lantern step right below works on the
// first of them.
void GameScene::LoadObjectsFromMap(const pugi::xml_node& root, float scale, float xOffset, float yOffset,
                                   int mapOffsetX, int mapOffsetY) {
    if (NormalRopeLoad::CandyStartsInLantern(root) && !Candies.empty()) {
        Candies.front()->Lifecycle.Attachments.CaptureInLantern();
    }

    // Both passes walk the same elements in document order; beyond the limit nothing is loaded.
    const auto& table = DispatchTable();
    std::vector<DispatchedElement> elements;
    // Counts only elements with a name in the table, including those beyond the limit, so the log
    // shows how many the file really has.
    int total = 0;
    for (pugi::xml_node layer = root.first_child(); layer; layer = layer.next_sibling()) {
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
            if (element.type() != pugi::node_element) {
                continue;
            }
            // A name without an entry is skipped without a log line. This is the normal path for
            // map, gameDesign and the candies, which LoadAllLevelMetadata has read.
            const auto found = table.find(element.name());
            if (found == table.end()) {
                continue;
            }
            if (++total <= LevelLimits::MaxLevelObjects) {
                elements.push_back({element, found->second});
            }
        }
    }
    if (total > LevelLimits::MaxLevelObjects) {
        LevelLoadLog::Logger().Write(LevelLoadLog::TooManyObjects, total, LevelLimits::MaxLevelObjects);
    }

    // Object loaders get the two offsets already added together, whereas LoadTutorials takes them
    // apart.
    const float offsetX = xOffset + static_cast<float>(mapOffsetX);
    const float offsetY = yOffset + static_cast<float>(mapOffsetY);
    // Light bulbs, axes and bombs are loaded ahead of everything else, wherever they stand in the
    // file. Objects of the second pass can then count on finding them.
    for (const DispatchedElement& item : elements) {
        switch (item.loader) {
        case Loader::LightBulb:
            LoadLightBulb(item.element, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Axe:
            LoadAxe(item.element, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Bomb:
            LoadBomb(item.element, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        default:
            break;
        }
    }

    // Tutorials are gathered in document order rather than loaded one by one, because their loader
    // takes the whole list in a single call.
    std::vector<pugi::xml_node> tutorials;
    for (const DispatchedElement& item : elements) {
        // Without this skip the elements of the first pass would fall through to the default
        // branch; the test makes the split between the passes explicit.
        if (IsFirstPass(item.loader)) {
            continue;
        }
        const pugi::xml_node& e = item.element;
        switch (item.loader) {
        case Loader::GravityButton:
            LoadGravityButton(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::PauseSwitcher:
            LoadPauseSwitcher(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::RotatedCircle:
            LoadRotatedCircle(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::ConveyorBelt:
            LoadConveyorBelt(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::SteamTube:
            LoadSteamTube(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Bouncer:
            LoadBouncer(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Lantern:
            LoadLantern(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Spike:
            LoadSpike(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Bubble:
            LoadBubble(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Target:
            LoadTarget(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Rocket:
            LoadRocket(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Ghost:
            LoadGhost(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Mouse:
            LoadMouse(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Hand:
            LoadHand(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::BambooTube:
            LoadBambooTube(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Pump:
            LoadPump(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Star:
            LoadStar(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Grab:
            LoadGrab(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Sock:
            LoadSock(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Snail:
            LoadSnail(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Ants:
            LoadAnts(e, scale, offsetX, offsetY, 0.0f, 0.0f);
            break;
        case Loader::Tutorial:
            tutorials.push_back(e);
            break;
        default:
            break;
        }
    }
    // Comes after both passes, so the other objects of the level have been loaded when the
    // tutorials are set up.
    LoadTutorials(tutorials, scale, xOffset, yOffset, mapOffsetX, mapOffsetY);
}

void GameScene::LoadTutorials(const std::vector<pugi::xml_node>& elements, float scale, float xOffset, float yOffset,
                              int mapOffsetX, int mapOffsetY) {
    // Also without elements: the loader fires the level's Start.
    TutorialVisualFactory factory(SignTints.get());
    // The loader is handed the address of the local factory. Declaring the factory first means it
    // is destroyed last and outlives the loader.
    TutorialPromptLoader loader(
        Tutorials.get(), &factory, root_.CurrentMapName,
        std::string(Framework::LanguageHelper::ToCode(Framework::LanguageHelper::get_CurrentLanguage())), TwoParts,
        scale, xOffset, yOffset, mapOffsetX, mapOffsetY);
    loader.LoadAll(elements, true);
}

} // namespace Vinesnap::GameMain
