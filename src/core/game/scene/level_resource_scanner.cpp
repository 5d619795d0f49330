/*
 * Works out which resources a level needs by walking its XML document once. A scan starts with the
 * fixed list, adds names as elements are visited, and ends with a pass for what depends on the
 * whole document: night, water, the season and the looks of the targets. What it reads besides the
 * document comes from a LevelScanSnapshot, which must outlive the scan, since the scan holds a
 * reference to it and pointers into its skins. The set for a pack is the union of such scans over
 * its level files, all made against one snapshot.
 */
#include "core/game/scene/level_resource_scanner.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/mascot/mawbit_sound_resolver.hpp"
#include "core/game/menus/levels_list.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/sock_art.hpp"
#include "core/game/scene/level_attributes.hpp"
#include "core/game/scene/level_document_walk.hpp"
#include "core/game/scene/level_file_reader.hpp"
#include "core/game/scene/target_support.hpp"

#include <chrono>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;
using A = LevelAttributes;

namespace {

struct LevelResourceScannerLog {
    // The type arguments follow the placeholders in order: int for ResourceCount, double for
    // ElapsedMs.
    static constexpr Diagnostics::LogMessage<int, double> Scanned{
        "Scanned", 1, Diagnostics::LogLevel::Debug,
        "Level scan: {ResourceCount} resources required in {ElapsedMs:F1} ms"};
};

using Names = std::initializer_list<std::string_view>;

// Resources of an element by its exact name; the grab, sock, target, gameDesign, candy and star
// rules are below.
const std::unordered_map<std::string_view, std::vector<std::string_view>>& ElementResources() {
    // Built on the first call and shared by later scans. Keys and values are views of string
    // literals, which live as long as the program. Lookup is exact and case-sensitive, which is
    // why lightBulb and lightbulb each have a row.
    static const std::unordered_map<std::string_view, std::vector<std::string_view>> table = {
        {"gravitySwitch", {"gravity_on", "gravity_off"}},
        {"pauseSwitcher", {"obj_pause", "fx_pause", "pause_down", "pause_up"}},
        {"rotatedCircle", {"obj_vinil", "scratch_in", "scratch_out"}},
        {"conveyorBelt",
         {"obj_conveyor", "transporter_move", "transporter_drop", "transporter_click1", "transporter_click2",
          "transporter_click3", "transporter_click4"}},
        {"transporter",
         {"obj_conveyor", "transporter_move", "transporter_drop", "transporter_click1", "transporter_click2",
          "transporter_click3", "transporter_click4"}},
        {"tutorialText", {"small_font"}},
        {"candyL", {"candy_link"}},
        {"candyR", {"candy_link"}},
        {"lightBulb", {"obj_lighter", "obj_ghost"}},
        {"lightbulb", {"obj_lighter", "obj_ghost"}},
        {"steamTube", {"obj_pipe", "steam_start", "steam_start_2", "steam_end"}},
        {"bouncer1", {"obj_bouncer", "bouncer"}},
        {"bouncer2", {"obj_bouncer", "bouncer"}},
        {"electro", {"obj_electrodes", "electric", "spike_rotate_in", "spike_rotate_out"}},
        {"spike1", {"obj_spikes", "spike_rotate_in", "spike_rotate_out"}},
        {"spike2", {"obj_spikes", "spike_rotate_in", "spike_rotate_out"}},
        {"spike3", {"obj_spikes", "spike_rotate_in", "spike_rotate_out"}},
        {"spike4", {"obj_spikes", "spike_rotate_in", "spike_rotate_out"}},
        {"lantern", {"obj_lantern", "lantern_teleport_in", "lantern_teleport_out"}},
        {"bubble", {"bubble", "bubble_break"}},
        {"rocket", {"obj_rocket", "rocket_start", "rocket_fly", "rocket_in_water"}},
        {"ghost", {"obj_ghost", "ghost_puff"}},
        {"mouse", {"obj_mouse", "mouse_idle", "mouse_rustle", "mouse_tap"}},
        {"gap", {"obj_mouse", "mouse_idle", "mouse_rustle", "mouse_tap"}},
        {"hand", {"obj_robohand", "hand_catch", "hand_drop", "hand_rotate", "hand_clap"}},
        {"pipe", {"obj_bamboo_tube", "bamboo_chutes"}},
        {"pump", {"obj_pump", "pump_1", "pump_2", "pump_3", "pump_4"}},
        {"bomb", {"obj_bomb", "fx_explosion", "explosion"}},
        {"load", {"obj_snail", "snail_in", "snail_out"}},
        {"ants", {"obj_ant", "ants_take_candy", "ants_drop_candy"}},
        {"axe", {"obj_axe", "fx_cut_chain", "chain_cut"}},
    };
    return table;
}

// Accepts "tutorial" followed by two digits from 01 to 11. The length test comes first, so that
// indexes 8 and 9 exist when they are read below.
bool IsTutorialSign(std::string_view name) {
    if (name.size() != 10 || !name.starts_with("tutorial")) {
        return false;
    }
    // "tutorial07" gives 0 * 10 + 7 = 7 and passes; "tutorial12" gives 12 and is refused.
    // Characters that are not digits also yield a number here, so the digit tests in the return
    // must stay.
    const int number = (name[8] - '0') * 10 + (name[9] - '0');
    return name[8] >= '0' && name[8] <= '9' && name[9] >= '0' && name[9] <= '9' && number >= 1 && number <= 11;
}

// Names in first-added order, each once.
class ResourceList {
public:
    void Add(std::string_view name) {
        // Blank names stop here, so callers can pass a looked-up name without testing it first.
        if (name.empty()) {
            return;
        }
        // Inserting into the set tells whether the name is new; only then does it join the vector,
        // so a repeat keeps its first place in the order.
        if (seen_.emplace(name).second) {
            names_.emplace_back(name);
        }
    }
    void Add(Names names) {
        for (const std::string_view name : names) {
            Add(name);
        }
    }
    // Moves the names out but leaves the seen set filled, so the list is spent afterwards: adding
    // one of the old names again would be ignored.
    std::vector<std::string> Take() { return std::move(names_); }

private:
    std::unordered_set<std::string> seen_;
    std::vector<std::string> names_;
};

// The scan of one document.
class LevelScan {
public:
    explicit LevelScan(const LevelScanSnapshot& snapshot) : snapshot_(snapshot) {}

    // The fixed names go in first and so lead the result. PostPass has to follow the walk, because
    // night_, water_ and targets_ are complete only then. Taking the names empties the list, so a
    // LevelScan serves a single run.
    std::vector<std::string> Run(const pugi::xml_node& root) {
        for (const std::string& name : LevelResourceScanner::AlwaysLoadedLevelResources()) {
            resources_.Add(name);
        }
        ForEachDescendantElement(root, [this](const pugi::xml_node& element) { Visit(element); });
        PostPass();
        return resources_.Take();
    }

private:
    // The Christmas season spans December and January; IsJanuary tells its two halves apart where
    // the mascot art differs.
    bool IsXmas() const { return snapshot_.date.Month == 12 || snapshot_.date.Month == 1; }
    bool IsJanuary() const { return snapshot_.date.Month == 1; }

    // Elements arrive one at a time in the order of the walk. A plain element is settled by the
    // table; the branches after it handle those whose resources depend on attributes or on the
    // snapshot.
    void Visit(const pugi::xml_node& element) {
        const std::string_view name = element.name();
        const auto& table = ElementResources();
        if (const auto found = table.find(name); found != table.end()) {
            for (const std::string_view resource : found->second) {
                resources_.Add(resource);
            }
            // A table hit ends the visit, so giving a name such as "grab" a row in the table would
            // switch off its branch below.
            return;
        }
        if (IsTutorialSign(name)) {
            resources_.Add("tutorial_signs");
        } else if (name == "gameDesign") {
            if (A::Flag(element, "candiesConnected")) {
                resources_.Add("candy_link");
            }
            // Assigned rather than accumulated: with several gameDesign elements the last one
            // visited decides both values.
            night_ = A::Flag(element, "nightLevel");
            water_ = A::ParseFloat(element.attribute("water").value()) > 0.0f;
        } else if (name == "candy") {
            // The loader reads isDriven as truthy ("1" counts), the scan as a flag ("true " counts):
            // either makes a flying candy.
            if (A::Flag(element, "isDriven") || A::GetBoolAttribute(element, "isDriven", false)) {
                resources_.Add({"obj_candy_chronohop", "synchro_idle", "wings_bomb"});
            }
        } else if (name == "star") {
            // Catches only stars visited after a night gameDesign. PostPass adds the same name for
            // a night level whatever the order, and the list drops the repeat.
            if (night_) {
                resources_.Add("obj_star_night");
            }
        } else if (name == "grab") {
            AddGrabResources(element);
        } else if (name == "sock") {
            AddSockResources(element);
        } else if (name == "target") {
            AddTargetResources(element);
        }
    }

    void AddGrabResources(const pugi::xml_node& element) {
        const pugi::xml_attribute breakable = element.attribute("breakable");
        // The scan reads breakable as a flag, the loader as truthy: a value on which the two
        // disagree lists the art of both.
        const bool chainByFlag = !breakable.empty() && !A::ParseFlag(breakable.value());
        const bool chainByLoader = !breakable.empty() && !A::IsTruthy(breakable.value());
        const bool gun = A::Flag(element, "gun");
        if (chainByFlag || chainByLoader) {
            const pugi::xml_attribute radius = element.attribute("radius");
            // The test for "-1" compares text, not numbers, so "-1.0" would count as a radius. A
            // gun never gets the automatic hook.
            const bool reach = !radius.empty() && std::string_view(radius.value()) != "-1" && !gun;
            resources_.Add(reach ? "obj_hook_auto_chain" : "obj_hook_chain");
        }
        // Skipped only when both readings say chain; one dissenting reading is enough to need the
        // ordinary hook as well.
        if (!chainByFlag || !chainByLoader) {
            resources_.Add("obj_hook");
        }
        // On a pugixml attribute, empty() means that the attribute is absent, so a path counts by
        // being present, whatever its value.
        if (A::Flag(element, "bee") || !element.attribute("path").empty()) {
            resources_.Add({"obj_bee", "buzz"});
        }
        if (gun) {
            resources_.Add({"obj_gun", "gun"});
        }
        if (A::Flag(element, "kickable")) {
            resources_.Add({"obj_sticker", "sucker_drop", "sucker_land"});
        }
        if (chainByFlag || chainByLoader) {
            resources_.Add("obj_fzw_chain");
        }
        if (A::Flag(element, "spider")) {
            resources_.Add({"obj_spider", "spider_activate", "spider_fall", "spider_win"});
        }
        if (A::Flag(element, "wheel")) {
            resources_.Add("wheel");
        }
    }

    // The season enters twice, in the texture lookup and in the teleport name. Groups above 1 need
    // the maskable hat on top of whatever texture the lookup returns.
    void AddSockResources(const pugi::xml_node& element) {
        const int group = A::Integer(element, "group");
        resources_.Add(SockArt::TextureFor(group, IsXmas()));
        if (group > 1) {
            resources_.Add("obj_hat_maskable");
        }
        resources_.Add(IsXmas() ? "teleport_xmas" : "teleport");
    }

    // Settles the look of one target, lists its art, platform and sounds, and records the look for
    // PostPass. A null definition stands for the classic look from here on.
    void AddTargetResources(const pugi::xml_node& element) {
        const int type = A::Integer(element, "targetType");
        const int skinCount = static_cast<int>(snapshot_.skins.size());
        int skin = snapshot_.selectedSkin;
        // targetType is one above the skin index. With 3 skins, type 1 gives skin 0, the classic
        // look, type 2 gives skin 1 and type 4 gives skin 3. Type 0, a negative type or type 5
        // keeps the selected skin.
        if (type > 0 && type <= skinCount + 1) {
            skin = type - 1;
        }
        const MawbitSkinDefinition* definition = nullptr;
        // Skin numbers are 1-based, so skin 1 reads skins[0]. A number outside the list, such as a
        // selected skin of 5 with 3 skins, falls through to the classic art instead of indexing
        // past the end.
        if (skin >= 1 && skin <= skinCount) {
            definition = &snapshot_.skins[static_cast<std::size_t>(skin - 1)];
            resources_.Add(definition->Id == "MAWBIT_PREHISTORIC" ? "char_animations_body_prehistoric"
                                                                  : "char_animations_smooth");
        } else {
            resources_.Add({"char_animations", "char_animations2", "char_animations3"});
            if (snapshot_.fizzworkTheme) {
                resources_.Add("char_animations_fizzwork");
            }
        }
        resources_.Add("fx_bubbles");
        resources_.Add(snapshot_.supportResource);
        for (const std::string_view sound : {"monster_chewing", "monster_close", "monster_open", "monster_sad",
                                             "monster_excited", "monster_greeting"}) {
            AddMawbitSound(definition, sound);
        }
        // Null is stored too, because PostPass must tell a classic target from having no target at
        // all. The pointers stay valid as long as the snapshot's skins vector is left unchanged.
        targets_.push_back(definition);
    }

    // A sound the skin keeps silent is never played, so it is not loaded either.
    void AddMawbitSound(const MawbitSkinDefinition* definition, std::string_view sound) {
        // The resolver gets the null definition of a classic target as well; an empty optional is
        // the silent case.
        if (const std::optional<std::string> resource = MawbitSoundResolver::ResolveSoundResource(definition, sound)) {
            resources_.Add(*resource);
        }
    }

    // Adds what cannot be decided while elements are still arriving, since a gameDesign may come
    // after the targets and stars it affects.
    void PostPass() {
        for (const MawbitSkinDefinition* definition : targets_) {
            // A target with a skin gets its sleep sounds by day as well; a classic one gets them
            // only in a night level.
            if (night_ || definition != nullptr) {
                for (const std::string_view sound : {"monster_sleep01", "monster_sleep02", "monster_sleep03"}) {
                    AddMawbitSound(definition, sound);
                }
            }
        }
        // The selected skin decides only when the document has no target. Otherwise one classic
        // target is enough: with skin 0 selected and a single target of targetType 2 that resolves
        // to a skin, the classic sleeping and seasonal art is left out.
        bool classicMascot = snapshot_.selectedSkin == 0;
        if (!targets_.empty()) {
            classicMascot = false;
            for (const MawbitSkinDefinition* definition : targets_) {
                classicMascot = classicMascot || definition == nullptr;
            }
        }
        if (night_) {
            resources_.Add("obj_star_night");
            if (classicMascot) {
                resources_.Add("char_animations_sleeping");
            }
            resources_.Add({"fx_sleep", "star_light01", "star_light02"});
        }
        if (water_) {
            resources_.Add({"water_tile", "water_splash"});
        }
        if (IsXmas()) {
            // The mascot's seasonal art exists here only for the classic look and differs by
            // month; the lights, snowflakes and bell below are added for the whole season.
            if (classicMascot) {
                if (IsJanuary()) {
                    resources_.Add({"char_animations_tovrik", "char_supports_xmas"});
                } else {
                    resources_.Add({"char_greeting_xmas", "char_idle_xmas"});
                }
            }
            resources_.Add({"christmas_lights", "snowflakes", "xmas_bell"});
        }
    }

    const LevelScanSnapshot& snapshot_;
    ResourceList resources_;
    bool night_ = false;
    bool water_ = false;
    // The skin of each target, none for the classic look.
    std::vector<const MawbitSkinDefinition*> targets_;
};

} // namespace

// Gathers the game state that a scan depends on. The theme is read before the try block because
// resolving the platform needs it.
LevelScanSnapshot LevelScanSnapshot::Take(int pack) {
    LevelScanSnapshot snapshot;
    snapshot.pack = pack;
    snapshot.selectedSkin = MawbitSkinRegistry::GetSelectedSkinIndex();
    snapshot.skins = MawbitSkinRegistry::Skins();
    snapshot.fizzworkTheme = MenuTheme::get_Active() == MenuStyle::Fizzwork;
    snapshot.date = SpecialEvents::Today();
    // The platform and the level names share one try block, so a failure while reading the level
    // list also replaces a platform that had already been resolved.
    try {
        snapshot.supportResource = TargetSupport::ResolveSupport(pack, false, snapshot.fizzworkTheme).resource;
        const auto& names = LevelsList::LevelNames();
        const int levels = PackConfig::GetLevelCount(pack);
        // The sign is tested before the cast to an unsigned type. A pack outside the table leaves
        // levelNames empty, and its box then needs no resources.
        if (pack >= 0 && static_cast<std::size_t>(pack) < names.size()) {
            const auto& row = names[static_cast<std::size_t>(pack)];
            // Bounded by both the pack's level count and the length of its row: a count of 25 with
            // 20 names yields 20 levels.
            for (int level = 0; level < levels && static_cast<std::size_t>(level) < row.size(); ++level) {
                snapshot.levelNames.push_back(row[static_cast<std::size_t>(level)]);
            }
        }
    } catch (const std::exception&) {
        // A broken pack catalogue is reported where it is read for the menus; the scan goes on
        // without the pack's platform and levels.
        snapshot.supportResource = "char_supports";
    }
    return snapshot;
}

// A function-local static is initialised once, even with concurrent first calls, and the returned
// reference stays valid until the program ends.
const std::vector<std::string>& LevelResourceScanner::AlwaysLoadedLevelResources() {
    static const std::vector<std::string> names = {"hud_ui",
                                                   "obj_star_idle",
                                                   "obj_star_disappear",
                                                   "obj_bubble",
                                                   "traces_vyn2",
                                                   "traces_vyn2_glow",
                                                   "tap",
                                                   "candy_break",
                                                   "rope_bleak_1",
                                                   "rope_bleak_2",
                                                   "rope_bleak_3",
                                                   "rope_bleak_4",
                                                   "rope_get",
                                                   "star_1",
                                                   "star_2",
                                                   "star_3",
                                                   "win"};
    return names;
}

std::vector<std::string> LevelResourceScanner::GetRequiredResources(const pugi::xml_node& root, int pack) {
    // Tested before the snapshot is taken, so a missing root costs no registry or catalogue reads.
    if (!root) {
        return {};
    }
    return GetRequiredResources(root, LevelScanSnapshot::Take(pack));
}

std::vector<std::string> LevelResourceScanner::GetRequiredResources(const pugi::xml_node& root,
                                                                    const LevelScanSnapshot& snapshot) {
    // Repeated here because callers with their own snapshot, GetBoxResources among them, enter at
    // this overload.
    if (!root) {
        return {};
    }
    // A steady clock keeps the duration right across wall-clock changes. Only the scan is timed,
    // not the taking of the snapshot.
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> names = LevelScan(snapshot).Run(root);
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Diagnostics::Log::For("Content.Resources")
        .Write(LevelResourceScannerLog::Scanned, static_cast<int>(names.size()), elapsedMs);
    return names;
}

std::set<std::string> LevelResourceScanner::GetBoxResources(int pack) {
    return GetBoxResources(LevelScanSnapshot::Take(pack));
}

// The ordered set merges names shared between levels and sorts them, so the first-added order of
// the single scans is lost.
std::set<std::string> LevelResourceScanner::GetBoxResources(const LevelScanSnapshot& snapshot) {
    std::set<std::string> names;
    for (const std::string& level : snapshot.levelNames) {
        const std::unique_ptr<pugi::xml_document> document = LevelFileReader::LoadPackLevel(level);
        // A level without a document is passed over, and the remaining levels still contribute.
        if (document == nullptr) {
            continue;
        }
        // The root node is only a handle into the document, which stays alive for the whole loop
        // body. The names are strings of their own and can be moved into the set.
        for (std::string& name : GetRequiredResources(document->document_element(), snapshot)) {
            names.insert(std::move(name));
        }
    }
    return names;
}

bool NormalRopeLoad::CandyStartsInLantern(const pugi::xml_node& root) {
    bool captured = false;
    ForEachDescendantElement(root, [&captured](const pugi::xml_node& element) {
        // The walk has no early exit, so once a lantern has matched, the first test spares the
        // remaining elements the name and attribute checks.
        if (!captured && std::string_view(element.name()) == "lantern" && A::Flag(element, "candyCaptured")) {
            captured = true;
        }
    });
    return captured;
}

} // namespace Vinesnap::GameMain
