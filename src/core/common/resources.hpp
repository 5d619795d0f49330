/*
 * Holds the resource names as one macro list per kind and expands those lists into the constants
 * of Resources. Each list takes a macro X and applies it to every entry, so the same list yields
 * constants here and lookup sets in the implementation, and the two cannot drift apart. Background
 * images stand outside this scheme: they have no list and no constants, only a test. Code that
 * knows its resource uses a constant, code that receives a name as text checks it with the Is
 * functions, and FontConfig leads from a font's name to its settings. Nothing here can change at
 * run time.
 */
#pragma once

// The catalogue of every resource name the game knows. It is pure data, consulted by the
// foundation (resource manager, animation importer) as well as the game, so it lives beside the
// foundation although it belongs to the game's namespace.

#include "core/framework/language.hpp"
#include "core/framework/visual/font_configuration.hpp"

#include <string>
#include <string_view>
#include <unordered_map>

// The names of each kind as X(Identifier, "resource_name") lists; the identifiers of the sounds
// are what skin manifests name them by.
// clang-format off
#define VINESNAP_RESOURCE_IMAGES(X) \
    X(KorvLoaderbar, "korv_loaderbar") \
    X(KorvathLogoAnim, "korvath_logo_anim") \
    X(LoaderbarFull, "loaderbar_full") \
    X(MenuButtons, "menu_buttons") \
    X(MenuNotification, "menu_notification") \
    X(MenuAchievement, "menu_achievement") \
    X(MenuOptionsPacked, "menu_options_packed") \
    X(MenuBgr, "menu_bgr") \
    X(MenuPopup, "menu_popup") \
    X(MenuLogo, "menu_logo") \
    X(MenuLogoNew, "menu_logo_new") \
    X(VinesnapLogo, "VinesnapLogo") \
    X(CandySelectionFx, "candy_selection_fx") \
    X(SkinSelection, "skin_selection") \
    X(MenuPackUi, "menu_pack_ui") \
    X(MenuPackSelection, "menu_pack_selection") \
    X(MenuPackSelection2, "menu_pack_selection2") \
    X(MenuExtraButtons, "menu_extra_buttons") \
    X(MenuScrollbar, "menu_scrollbar") \
    X(MenuLeaderboard, "menu_leaderboard") \
    X(MenuProcessingHd, "menu_processing_hd") \
    X(MenuScrollbarChangename, "menu_scrollbar_changename") \
    X(MenuButtonAchivCup, "menu_button_achiv_cup") \
    X(MenuBgrShadow, "menu_bgr_shadow") \
    X(MenuLevelUi, "menu_level_ui") \
    X(HudUi, "hud_ui") \
    X(ObjSpider, "obj_spider") \
    X(ConfettiParticles, "confetti_particles") \
    X(FxHalloween, "fx_halloween") \
    X(MenuResultScreenHalloween, "menu_result_screen_halloween") \
    X(MenuPause, "menu_pause") \
    X(MenuResults, "menu_results") \
    X(MenuPackSelectionFzw, "menu_pack_selection_fzw") \
    X(MenuLockFzw, "menu_lock_fzw") \
    X(MenuAudioFzw, "menu_audio_fzw") \
    X(MenuLoadingFzwCandy, "menu_loading_fzw_candy") \
    X(MenuLoadingFzwScroll, "menu_loading_fzw_scroll") \
    X(MenuPauseTopHoriz, "menu_pause_top_horiz") \
    X(ConfettiParticlesFzw, "confetti_particles_fzw") \
    X(ProfessorHand, "professor_hand") \
    X(ObjStarDisappear, "obj_star_disappear") \
    X(ObjBubble, "obj_bubble") \
    X(ObjHook, "obj_hook") \
    X(ObjFzwChain, "obj_fzw_chain") \
    X(ObjStarIdle, "obj_star_idle") \
    X(ObjStarNight, "obj_star_night") \
    X(CharAnimations, "char_animations") \
    X(CharAnimationsSmooth, "char_animations_smooth") \
    X(CharAnimationsSleeping, "char_animations_sleeping") \
    X(CharAnimationsTovrik, "char_animations_tovrik") \
    X(CharAnimationsFizzwork, "char_animations_fizzwork") \
    X(FxSleep, "fx_sleep") \
    X(FxBubbles, "fx_bubbles") \
    X(FxCutChain, "fx_cut_chain") \
    X(FxPause, "fx_pause") \
    X(HatHalloween, "hat_halloween") \
    X(HatXmas, "hat_xmas") \
    X(CharAnimationsBodyPrehistoric, "char_animations_body_prehistoric") \
    X(ObjGun, "obj_gun") \
    X(ObjSticker, "obj_sticker") \
    X(ObjPump, "obj_pump") \
    X(TutorialSigns, "tutorial_signs") \
    X(ObjHat, "obj_hat") \
    X(ObjHatMaskable, "obj_hat_maskable") \
    X(ObjBouncer, "obj_bouncer") \
    X(ObjSpikes, "obj_spikes") \
    X(ObjElectrodes, "obj_electrodes") \
    X(ObjAnt, "obj_ant") \
    X(ObjBee, "obj_bee") \
    X(CharSupports, "char_supports") \
    X(CharSupportsXmas, "char_supports_xmas") \
    X(CharSupportFizzwork, "char_support_fizzwork") \
    X(CharAnimations2, "char_animations2") \
    X(CharAnimations3, "char_animations3") \
    X(ObjVinil, "obj_vinil") \
    X(MenuExtraButtonsFr, "menu_extra_buttons_fr") \
    X(MenuExtraButtonsGr, "menu_extra_buttons_gr") \
    X(MenuExtraButtonsRu, "menu_extra_buttons_ru") \
    X(MenuExtraButtonsEn, "menu_extra_buttons_en") \
    X(ObjGhost, "obj_ghost") \
    X(ChristmasLights, "christmas_lights") \
    X(Snowflakes, "snowflakes") \
    X(CharGreetingXmas, "char_greeting_xmas") \
    X(CharIdleXmas, "char_idle_xmas") \
    X(ObjSockXmas, "obj_sock_xmas") \
    X(MenuBgrXmas, "menu_bgr_xmas") \
    X(XmasHatLogo, "xmas_hat_logo") \
    X(MenuBgrHalloween, "menu_bgr_halloween") \
    X(MenuBgrHalloweenDecorations, "menu_bgr_halloween_decorations") \
    X(ObjPipe, "obj_pipe") \
    X(ObjLantern, "obj_lantern") \
    X(ObjMouse, "obj_mouse") \
    X(ObjPause, "obj_pause") \
    X(ObjLighter, "obj_lighter") \
    X(BoxLabel, "box_label") \
    X(ObjConveyor, "obj_conveyor") \
    X(ObjRocket, "obj_rocket") \
    X(ObjAxe, "obj_axe") \
    X(ObjBomb, "obj_bomb") \
    X(FxExplosion, "fx_explosion") \
    X(ObjCandyChronohop, "obj_candy_chronohop") \
    X(WaterTile, "water_tile") \
    X(ObjSnail, "obj_snail") \
    X(ObjRobohand, "obj_robohand") \
    X(ObjBambooTube, "obj_bamboo_tube") \
    X(FingertraceSkin, "fingertrace_skin") \
    X(TracesVyn2, "traces_vyn2") \
    X(TracesVyn2Glow, "traces_vyn2_glow") \
    X(ObjHookChain, "obj_hook_chain") \
    X(ObjHookAutoChain, "obj_hook_auto_chain") \
    X(CandiesObjCandyFx, "candies/obj_candy_fx") \
    X(CandiesObjCandy01New, "candies/obj_candy_01_new") \
    X(Bgr01Cover, "bgr_01_cover") \
    X(Bgr02Cover, "bgr_02_cover") \
    X(Bgr03Cover, "bgr_03_cover") \
    X(Bgr04Cover, "bgr_04_cover") \
    X(Bgr05Cover, "bgr_05_cover") \
    X(Bgr06Cover, "bgr_06_cover") \
    X(Bgr07Cover, "bgr_07_cover") \
    X(Bgr08Cover, "bgr_08_cover") \
    X(Bgr09Cover, "bgr_09_cover") \
    X(Bgr10Cover, "bgr_10_cover") \
    X(Bgr11Cover, "bgr_11_cover") \
    X(Bgr12Cover, "bgr_12_cover") \
    X(Bgr13Cover, "bgr_13_cover") \
    X(Bgr14Cover, "bgr_14_cover") \
    X(Bgr15Cover, "bgr_15_cover") \
    X(Bgr16Cover, "bgr_16_cover") \
    X(Bgr17Cover, "bgr_17_cover") \
    X(CandiesObjCandy02, "candies/obj_candy_02") \
    X(CandiesObjCandy03, "candies/obj_candy_03") \
    X(CandiesObjCandy04, "candies/obj_candy_04") \
    X(CandiesObjCandy05, "candies/obj_candy_05") \
    X(CandiesObjCandy06, "candies/obj_candy_06") \
    X(CandiesObjCandy07, "candies/obj_candy_07") \
    X(CandiesObjCandy08, "candies/obj_candy_08") \
    X(CandiesObjCandy09, "candies/obj_candy_09") \
    X(CandiesObjCandy10, "candies/obj_candy_10") \
    X(CandiesObjCandy11, "candies/obj_candy_11") \
    X(CandiesObjCandy12, "candies/obj_candy_12") \
    X(CandiesObjCandy13, "candies/obj_candy_13") \
    X(CandiesObjCandy14, "candies/obj_candy_14") \
    X(CandiesObjCandy15, "candies/obj_candy_15") \
    X(CandiesObjCandy16, "candies/obj_candy_16") \
    X(CandiesObjCandy17, "candies/obj_candy_17") \
    X(CandiesObjCandy18, "candies/obj_candy_18") \
    X(CandiesObjCandy19, "candies/obj_candy_19") \
    X(CandiesObjCandy20, "candies/obj_candy_20") \
    X(CandiesObjCandy21, "candies/obj_candy_21") \
    X(CandiesObjCandy22, "candies/obj_candy_22") \
    X(CandiesObjCandy23, "candies/obj_candy_23") \
    X(CandiesObjCandy24, "candies/obj_candy_24") \
    X(CandiesObjCandy25, "candies/obj_candy_25") \
    X(CandiesObjCandy26, "candies/obj_candy_26") \
    X(CandiesObjCandy27, "candies/obj_candy_27") \
    X(CandiesObjCandy28, "candies/obj_candy_28") \
    X(CandiesObjCandy29, "candies/obj_candy_29") \
    X(CandiesObjCandy30, "candies/obj_candy_30") \
    X(CandiesObjCandy31, "candies/obj_candy_31") \
    X(CandiesObjCandy32, "candies/obj_candy_32") \
    X(CandiesObjCandy33, "candies/obj_candy_33") \
    X(CandiesObjCandy34, "candies/obj_candy_34") \
    X(CandiesObjCandy35, "candies/obj_candy_35") \
    X(CandiesObjCandy36, "candies/obj_candy_36") \
    X(CandiesObjCandy37, "candies/obj_candy_37") \
    X(CandiesObjCandy38, "candies/obj_candy_38") \
    X(CandiesObjCandy39, "candies/obj_candy_39") \
    X(CandiesObjCandy40, "candies/obj_candy_40") \
    X(CandiesObjCandy41, "candies/obj_candy_41") \
    X(CandiesObjCandy42, "candies/obj_candy_42") \
    X(CandiesObjCandy43, "candies/obj_candy_43") \
    X(CandiesObjCandy44, "candies/obj_candy_44") \
    X(CandiesObjCandy45, "candies/obj_candy_45") \
    X(CandiesObjCandy46, "candies/obj_candy_46") \
    X(CandiesObjCandy47, "candies/obj_candy_47") \
    X(CandiesObjCandy48, "candies/obj_candy_48") \
    X(CandiesObjCandy49, "candies/obj_candy_49") \
    X(CandiesObjCandy50, "candies/obj_candy_50") \
    X(CandiesObjCandy51, "candies/obj_candy_51") \
    X(CandiesObjCandy52, "candies/obj_candy_52")

// An entry added here gains a constant in Resources::Snd, passes IsSound and can be resolved by
// TryResolveSoundIdentifier. Both columns matter at run time: renaming an identifier changes which
// texts resolve, not just the C++ code that uses it. One cannot be derived from the other: Conv01
// stands for "transporter_click1", FzwGun for "gun", and CHIndustrialSleep01 for
// "Industrial_sleep_01" where the other characters' names have "sleep01". Each line but the last
// must end in a backslash, and a // comment inside the list would swallow the entries after it.
#define VINESNAP_RESOURCE_SOUNDS(X) \
    X(KorvLogoBubbles, "korv_logo_bubbles") \
    X(Tap, "tap") \
    X(Button, "button") \
    X(BubbleBreak, "bubble_break") \
    X(Bubble, "bubble") \
    X(CandyBreak, "candy_break") \
    X(MonsterChewing, "monster_chewing") \
    X(MonsterClose, "monster_close") \
    X(MonsterOpen, "monster_open") \
    X(MonsterSad, "monster_sad") \
    X(MonsterExcited, "monster_excited") \
    X(MonsterGreeting, "monster_greeting") \
    X(Ring, "ring") \
    X(RopeBleak1, "rope_bleak_1") \
    X(RopeBleak2, "rope_bleak_2") \
    X(RopeBleak3, "rope_bleak_3") \
    X(RopeBleak4, "rope_bleak_4") \
    X(ChainCut, "chain_cut") \
    X(Explosion, "explosion") \
    X(RopeGet, "rope_get") \
    X(Star1, "star_1") \
    X(Star2, "star_2") \
    X(Star3, "star_3") \
    X(Electric, "electric") \
    X(Pump1, "pump_1") \
    X(Pump2, "pump_2") \
    X(Pump3, "pump_3") \
    X(Pump4, "pump_4") \
    X(SpiderActivate, "spider_activate") \
    X(SpiderFall, "spider_fall") \
    X(SpiderWin, "spider_win") \
    X(Wheel, "wheel") \
    X(Win, "win") \
    X(GravityOff, "gravity_off") \
    X(GravityOn, "gravity_on") \
    X(CandyLink, "candy_link") \
    X(Bouncer, "bouncer") \
    X(SpikeRotateIn, "spike_rotate_in") \
    X(SpikeRotateOut, "spike_rotate_out") \
    X(Buzz, "buzz") \
    X(Teleport, "teleport") \
    X(ScratchIn, "scratch_in") \
    X(ScratchOut, "scratch_out") \
    X(GhostPuff, "ghost_puff") \
    X(XmasBell, "xmas_bell") \
    X(TeleportXmas, "teleport_xmas") \
    X(SteamStart, "steam_start") \
    X(SteamStart2, "steam_start_2") \
    X(SteamEnd, "steam_end") \
    X(LanternTeleportIn, "lantern_teleport_in") \
    X(LanternTeleportOut, "lantern_teleport_out") \
    X(MouseRustle, "mouse_rustle") \
    X(MouseTap, "mouse_tap") \
    X(MouseIdle, "mouse_idle") \
    X(PauseDown, "pause_down") \
    X(PauseUp, "pause_up") \
    X(MonsterSleep1, "monster_sleep01") \
    X(MonsterSleep2, "monster_sleep02") \
    X(MonsterSleep3, "monster_sleep03") \
    X(StarLight1, "star_light01") \
    X(StarLight2, "star_light02") \
    X(TransporterDrop, "transporter_drop") \
    X(TransporterMove, "transporter_move") \
    X(Conv01, "transporter_click1") \
    X(Conv02, "transporter_click2") \
    X(Conv03, "transporter_click3") \
    X(Conv04, "transporter_click4") \
    X(FzwGun, "gun") \
    X(FzwSuckerDrop, "sucker_drop") \
    X(FzwSuckerLand, "sucker_land") \
    X(FzwRocketStart, "rocket_start") \
    X(FzwRocketFlyLooped, "rocket_fly") \
    X(FzwRocketInWater, "rocket_in_water") \
    X(FzwWaterSplash, "water_splash") \
    X(FzwSnailIn, "snail_in") \
    X(FzwSnailOut, "snail_out") \
    X(FzwHandCatch, "hand_catch") \
    X(FzwHandDrop, "hand_drop") \
    X(FzwHandRotate, "hand_rotate") \
    X(FzwHandClap, "hand_clap") \
    X(FzwAntsTakeCandy, "ants_take_candy") \
    X(FzwAntsDropCandy, "ants_drop_candy") \
    X(FzwBambooChute, "bamboo_chutes") \
    X(CHSynchroIdle, "synchro_idle") \
    X(CHWingsBomb, "wings_bomb") \
    X(VoiceFail01, "voice_fail_01") \
    X(VoiceFail02, "voice_fail_02") \
    X(VoiceStar00A, "voice_star_00a") \
    X(VoiceStar00B, "voice_star_00b") \
    X(VoiceStar01A, "voice_star_01a") \
    X(VoiceStar01B, "voice_star_01b") \
    X(VoiceStar02A, "voice_star_02a") \
    X(VoiceStar02B, "voice_star_02b") \
    X(VoiceStar02C, "voice_star_02c") \
    X(VoiceStar03A, "voice_star_03a") \
    X(VoiceStar03B, "voice_star_03b") \
    X(VoiceStar03C, "voice_star_03c") \
    X(VoiceStar03D, "voice_star_03d") \
    X(VoiceStar03E, "voice_star_03e") \
    X(VoiceStar03F, "voice_star_03f") \
    X(VoiceStart01, "voice_start_01") \
    X(VoiceStart02, "voice_start_02") \
    X(VoiceStart03, "voice_start_03") \
    X(CHArtistChewing, "Artist_chewing") \
    X(CHArtistExcited, "Artist_excited") \
    X(CHArtistGreeting, "Artist_greeting") \
    X(CHArtistMouthClose, "Artist_mouthClose") \
    X(CHArtistMouthOpen, "Artist_mouthOpen") \
    X(CHArtistSad, "Artist_sad") \
    X(CHArtistSleep01, "Artist_sleep01") \
    X(CHArtistSleep02, "Artist_sleep02") \
    X(CHArtistSleep03, "Artist_sleep03") \
    X(CHCaesarChewing, "Caesar_chewing") \
    X(CHCaesarExcited, "Caesar_excited") \
    X(CHCaesarGreeting, "Caesar_greeting") \
    X(CHCaesarMouthClose, "Caesar_mouthClose") \
    X(CHCaesarMouthOpen, "Caesar_mouthOpen") \
    X(CHCaesarSad, "Caesar_sad") \
    X(CHCaesarSleep01, "Caesar_sleep01") \
    X(CHCaesarSleep02, "Caesar_sleep02") \
    X(CHCaesarSleep03, "Caesar_sleep03") \
    X(CHDiscoChewing, "Disco_chewing") \
    X(CHDiscoExcited, "Disco_excited") \
    X(CHDiscoGreeting, "Disco_greeting") \
    X(CHDiscoMouthClose, "Disco_mouthClose") \
    X(CHDiscoMouthOpen, "Disco_mouthOpen") \
    X(CHDiscoSad, "Disco_sad") \
    X(CHDiscoSleep01, "Disco_sleep01") \
    X(CHDiscoSleep02, "Disco_sleep02") \
    X(CHDiscoSleep03, "Disco_sleep03") \
    X(CHMedievalChewing, "Medieval_chewing") \
    X(CHMedievalExcited, "Medieval_excited") \
    X(CHMedievalGreeting, "Medieval_greeting") \
    X(CHMedievalMouthClose, "Medieval_mouthClose") \
    X(CHMedievalMouthOpen, "Medieval_mouthOpen") \
    X(CHMedievalSad, "Medieval_sad") \
    X(CHMedievalSleep01, "Medieval_sleep01") \
    X(CHMedievalSleep02, "Medieval_sleep02") \
    X(CHMedievalSleep03, "Medieval_sleep03") \
    X(CHPharaohChewing, "Pharaoh_chewing") \
    X(CHPharaohExcited, "Pharaoh_excited") \
    X(CHPharaohGreeting, "Pharaoh_greeting") \
    X(CHPharaohMouthClose, "Pharaoh_mouthClose") \
    X(CHPharaohMouthOpen, "Pharaoh_mouthOpen") \
    X(CHPharaohSad, "Pharaoh_sad") \
    X(CHPharaohSleep01, "Pharaoh_sleep01") \
    X(CHPharaohSleep02, "Pharaoh_sleep02") \
    X(CHPharaohSleep03, "Pharaoh_sleep03") \
    X(CHPirateChewing, "Pirate_chewing") \
    X(CHPirateExcited, "Pirate_excited") \
    X(CHPirateGreeting, "Pirate_greeting") \
    X(CHPirateMouthClose, "Pirate_mouthClose") \
    X(CHPirateMouthOpen, "Pirate_mouthOpen") \
    X(CHPirateSad, "Pirate_sad") \
    X(CHPirateSleep01, "Pirate_sleep01") \
    X(CHPirateSleep02, "Pirate_sleep02") \
    X(CHPirateSleep03, "Pirate_sleep03") \
    X(CHPrehistoricChewing, "Prehistoric_chewing") \
    X(CHPrehistoricExcited, "Prehistoric_excited") \
    X(CHPrehistoricGreeting, "Prehistoric_greeting") \
    X(CHPrehistoricMouthClose, "Prehistoric_mouthClose") \
    X(CHPrehistoricMouthOpen, "Prehistoric_mouthOpen") \
    X(CHPrehistoricSad, "Prehistoric_sad") \
    X(CHPrehistoricSleep01, "Prehistoric_sleep01") \
    X(CHPrehistoricSleep02, "Prehistoric_sleep02") \
    X(CHPrehistoricSleep03, "Prehistoric_sleep03") \
    X(CHWesternChewing, "Western_chewing") \
    X(CHWesternExcited, "Western_excited") \
    X(CHWesternGreeting, "Western_greeting") \
    X(CHWesternMouthClose, "Western_mouthClose") \
    X(CHWesternMouthOpen, "Western_mouthOpen") \
    X(CHWesternSad, "Western_sad") \
    X(CHWesternSleep01, "Western_sleep01") \
    X(CHWesternSleep02, "Western_sleep02") \
    X(CHWesternSleep03, "Western_sleep03") \
    X(CHChinaChewing, "China_chewing") \
    X(CHChinaExcited, "China_excited") \
    X(CHChinaGreeting, "China_greeting") \
    X(CHChinaMouthClose, "China_mouthClose") \
    X(CHChinaMouthOpen, "China_mouthOpen") \
    X(CHChinaSad, "China_sad") \
    X(CHChinaSleep01, "China_sleep01") \
    X(CHChinaSleep02, "China_sleep02") \
    X(CHChinaSleep03, "China_sleep03") \
    X(CHIndustrialChewing, "Industrial_chewing") \
    X(CHIndustrialExcited, "Industrial_excited") \
    X(CHIndustrialGreeting, "Industrial_greeting") \
    X(CHIndustrialMouthClose, "Industrial_mouthClose") \
    X(CHIndustrialMouthOpen, "Industrial_mouthOpen") \
    X(CHIndustrialSad, "Industrial_sad") \
    X(CHIndustrialSleep01, "Industrial_sleep_01") \
    X(CHIndustrialSleep02, "Industrial_sleep_02") \
    X(CHIndustrialSleep03, "Industrial_sleep_03") \
    X(CHCyborgChewing, "Cyborg_chewing") \
    X(CHCyborgExcited, "Cyborg_excited") \
    X(CHCyborgGreeting, "Cyborg_greeting") \
    X(CHCyborgMouthClose, "Cyborg_mouthClose") \
    X(CHCyborgMouthOpen, "Cyborg_mouthOpen") \
    X(CHCyborgSad, "Cyborg_sad") \
    X(CHCyborgSleep01, "Cyborg_sleep01") \
    X(CHCyborgSleep02, "Cyborg_sleep02") \
    X(CHCyborgSleep03, "Cyborg_sleep03")

// Music is a kind of its own: these names fail IsSound, and TryResolveSoundIdentifier does not
// know their identifiers. An entry added here gains a constant in Resources::Music and passes
// IsMusic, with nothing else to change in this class.
#define VINESNAP_RESOURCE_MUSIC(X) \
    X(MenuMusic, "menu_music") \
    X(GameMusic, "game_music") \
    X(GameMusic2, "game_music2") \
    X(GameMusic3, "game_music3") \
    X(GameMusic4, "game_music4") \
    X(GameMusicRemake, "game_music_remake") \
    X(MenuMusicXmas, "menu_music_xmas") \
    X(GameMusicXmas, "game_music_xmas") \
    X(MenuMusicHalloween, "menu_music_halloween") \
    X(MenuMusicFzw, "menu_music_fzw") \
    X(GameMusicFzw, "game_music_fzw")

// These are names of font roles, not of font files; the file depends on the language and comes
// from FontConfig. Unlike the other lists, this one needs a second step: GetConfiguration has a
// branch for each entry and throws for a font without one.
#define VINESNAP_RESOURCE_FONTS(X) \
    X(BigFont, "big_font") \
    X(SmallFont, "small_font") \
    X(FontNumbersBig, "font_numbers_big")
// clang-format on

namespace Vinesnap::GameMain {

// Groups the constants and the questions about names under one qualified name. All members are
// static, so there is nothing to create or pass around. The nested structs hold one kind each,
// which lets two kinds use the same identifier without a clash.
class Resources {
public:
    // Deleted because the class has no state of its own and an object of it would serve no
    // purpose.
    Resources() = delete;

// X(Tap, "tap") becomes static constexpr std::string_view Tap = "tap"; with the semicolon
// included, since the lists put no separator between entries. Static constexpr members are
// implicitly inline, so the header can be included in many places without a separate definition.
// This helper is undefined after its last use, while the list macros stay defined because the
// implementation expands them again.
#define VINESNAP_RESOURCE_CONSTANT(identifier, name) static constexpr std::string_view identifier = name;
    // The constants of the images that have an entry in the list. Background images have none and
    // are named by their text, such as "bgr_01_p1".
    struct Img {
        // Identifiers must be unique within a list, as a repeated one would declare the same
        // member twice and fail to compile. A repeated name would compile and simply collapse into
        // one element of the lookup set. Some names contain a folder, as in
        // "candies/obj_candy_02", and that part belongs to the name.
        VINESNAP_RESOURCE_IMAGES(VINESNAP_RESOURCE_CONSTANT)
    };
    // The member names here are the same words that TryResolveSoundIdentifier accepts as text,
    // because both come from one list.
    struct Snd {
        // Snd::Conv03 holds "transporter_click3", the same result that the text "Conv03" gives
        // through TryResolveSoundIdentifier. Code that names a sound directly uses the constant
        // and needs no lookup, and a misspelt identifier then fails to compile instead of failing
        // at run time.
        VINESNAP_RESOURCE_SOUNDS(VINESNAP_RESOURCE_CONSTANT)
    };
    // Kept apart from Snd so that the constants follow the same division as IsSound and IsMusic.
    struct Music {
        // Each constant is a view of a string literal, so it can be copied and kept without regard
        // to lifetime.
        VINESNAP_RESOURCE_MUSIC(VINESNAP_RESOURCE_CONSTANT)
    };
    // GetConfiguration compares its fontName argument with these constants, so they are the names
    // it accepts.
    struct Fnt {
        // Fnt::BigFont holds "big_font". The value is what counts in comparisons, so a name that
        // arrives as text selects the same font as the constant does.
        VINESNAP_RESOURCE_FONTS(VINESNAP_RESOURCE_CONSTANT)
    };
#undef VINESNAP_RESOURCE_CONSTANT

    // Names are compared exactly (case counts). The sets are built once, on first use, from any
    // thread.
    static bool IsValidResourceName(std::string_view name); // any kind below
    // Looks in the image set first and then asks IsBackgroundImg, so a caller that must treat the
    // two differently has to test for a background as well. The name is compared whole:
    // "candies/obj_candy_02" is an image, "obj_candy_02" is not.
    static bool IsImage(std::string_view name);             // an image or a background image
    // True for "bgr_01_p1" but false for "bgr_01_cover", which is an ordinary image. The set is
    // written out by hand in the implementation, so a new background has to be added there, not to
    // the image list above.
    static bool IsBackgroundImg(std::string_view name);     // stored under images/backgrounds, no atlas
    // Takes names, not identifiers: "transporter_click3" is a sound, "Conv03" is not. Text that
    // may be either goes through TryResolveSoundIdentifier.
    static bool IsSound(std::string_view name);
    // Tests against the music list alone, so "menu_music" passes here and fails IsSound.
    static bool IsMusic(std::string_view name);
    // True for "big_font" and the other entries of the font list. The name of a font file, such as
    // "Andika-Bold.ttf", is not a resource name and fails.
    static bool IsFont(std::string_view name);

    // The sound name of a sound identifier ("Conv03" gives "transporter_click3"), else the text
    // itself when it is a sound name; false for anything else, including blank text.
    static bool TryResolveSoundIdentifier(std::string_view text, std::string& name);

    // The fonts per language.
    class FontConfig {
    public:
        // Throws std::invalid_argument "Unknown font: <name>" for a name that is not a font.
        static Framework::Visual::FontConfiguration GetConfiguration(std::string_view fontName,
                                                                     Framework::Language language);
        // The file for text in the given language, with the Latin font for each language that has
        // no case of its own. Both Chinese variants share one file. The view points to a constant
        // and stays valid for the whole run. GetConfiguration uses it for BigFont and SmallFont
        // but not for FontNumbersBig, which keeps the Latin font.
        static std::string_view GetFontFile(Framework::Language language);
        // A factor for the base size of a font, 1 for languages without a case of their own. It
        // goes with the file chosen by GetFontFile: Japanese SmallFont is 72 * 0.85 = 61.2.
        // FontNumbersBig is not scaled, so its size is the same in every language.
        static float GetFontSizeScale(Framework::Language language);
    };
};

} // namespace Vinesnap::GameMain
