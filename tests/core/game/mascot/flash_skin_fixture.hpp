#pragma once

#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/mascot/mawbit_skin_definition.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Vinesnap::Testing {

// Tiny Flash-XML skins in a content folder of their own, with the shared sleep overlay and the
// pirate's bubbles. Parses are shared per path for the whole process, so every skin file gets a
// name of its own and the two overlay files are read afresh for each test.
class FlashSkinFixture : public ::testing::Test {
protected:
    // Sleeping overlay: one Z drifting 10 units right and up over its 1 s loop.
    static constexpr std::string_view SleepOverlayXml = R"(<FlashAnimation src="fx_sleep" width="100" height="100">
  <Image name="z" src="fx_sleep" quadToDraw="0">
    <Timeline ID="0"><Pos>0,0(0)@0 + 10,-10(0)@1</Pos></Timeline>
  </Image>
  <Timeline ID="0"><Action>AC_NONE,self,0,0(0)@0 + AC_NONE,self,0,0(0)@1</Action></Timeline>
</FlashAnimation>)";
    // One bubble rising for 1.5 s.
    static constexpr std::string_view BubblesXml = R"(<FlashAnimation src="fx_bubbles" width="60" height="60">
  <Image name="bubble" src="fx_bubbles" quadToDraw="0">
    <Timeline ID="0"><Pos>0,0(0)@0 + 0,-50(0)@1.5</Pos></Timeline>
  </Image>
</FlashAnimation>)";

    // Ids: 0 idle (2 s, on the stage too), 1 and 2 idle variants (2 is 0.2 s long), 4 excited,
    // 5 mouth opening (the body only hides for it), 9 idle to sleep (1 s), 10 sleeping (0.5 s),
    // 11 greeting (0.6 s).
    static constexpr std::string_view StageSkinXml =
        R"(<FlashAnimation src="char_animations_smooth" width="200" height="150">
  <Image name="body" src="char_animations_smooth" quadToDraw="1">
    <Timeline ID="0"><Pos>0,0(0)@0 + 0,10(0)@1 + 0,0(0)@1</Pos></Timeline>
    <Timeline ID="1"><Rot>0(0)@0 + 10(0)@0.8</Rot></Timeline>
    <Timeline ID="4"><Pos>0,0(0)@0 + 5,0(0)@0.5</Pos></Timeline>
    <Timeline ID="9"><Pos>0,0(0)@0 + 0,40(0)@1</Pos></Timeline>
    <Timeline ID="10"><Pos>0,40(0)@0 + 0,44(0)@0.5</Pos></Timeline>
    <Timeline ID="11"><Pos>0,0(0)@0 + 0,-20(0)@0.6</Pos></Timeline>
    <EmptyTimelines>5;2</EmptyTimelines>
  </Image>
  <Image name="eye" src="char_animations_smooth" quadToDraw="2">
    <Timeline ID="0"><Action>AC_SDQ,self,2,0(0)@0 + AC_SDQ,self,3,0(0)@1.9</Action></Timeline>
    <Timeline ID="2"><Pos>0,0(0)@0 + 1,1(0)@0.2</Pos></Timeline>
    <Timeline ID="5"><Scale>1,1(0)@0 + 1.2,1.2(0)@0.3</Scale></Timeline>
  </Image>
  <Timeline ID="0"><Action>AC_NONE,self,0,0(0)@0 + AC_NONE,self,0,0(0)@1 + AC_NONE,self,0,0(0)@1</Action></Timeline>
  <Timeline ID="9"><Action>AC_NONE,self,0,0(0)@0 + AC_NONE,self,0,0(0)@1</Action></Timeline>
  <Timeline ID="10"><Action>AC_NONE,self,0,0(0)@0 + AC_NONE,self,0,0(0)@0.5</Action></Timeline>
  <Timeline ID="11"><Action>AC_NONE,self,0,0(0)@0 + AC_NONE,self,0,0(0)@0.6</Action></Timeline>
</FlashAnimation>)";

    // No stage timelines: the idle (id 0, 2 s, a key frame every 0.25 s) and the greeting (id 11,
    // 0.5 s) play on the parts alone.
    static constexpr std::string_view PartsOnlySkinXml =
        R"(<FlashAnimation src="char_animations_smooth" width="120" height="90">
  <Image name="body" src="char_animations_smooth" quadToDraw="1">
    <Timeline ID="0"><Action>AC_SDQ,self,1,0(0)@0 + AC_SDQ,self,1,0(0)@0.25 + AC_SDQ,self,2,0(0)@0.25 + AC_SDQ,self,1,0(0)@0.25 + AC_SDQ,self,2,0(0)@0.25 + AC_SDQ,self,1,0(0)@0.25 + AC_SDQ,self,2,0(0)@0.25 + AC_SDQ,self,1,0(0)@0.25 + AC_SDQ,self,2,0(0)@0.25</Action></Timeline>
    <Timeline ID="11"><Pos>0,0(0)@0 + 0,-20(0)@0.5</Pos></Timeline>
  </Image>
</FlashAnimation>)";

    FlashSkinFixture() {
        textures.Add("char_animations_smooth", 4, 32, 32);
        textures.Add("fx_sleep", 1, 30, 30);
        textures.Add("fx_bubbles", 1, 16, 16);
    }
    void SetUp() override {
        ForgetOverlays();
        content.Write("images/animations/fx_sleep.xml", SleepOverlayXml);
        content.Write("images/animations/fx_bubbles.xml", BubblesXml);
    }
    void TearDown() override { ForgetOverlays(); }

    static void ForgetOverlays() {
        for (const char* file : {"fx_sleep.xml", "fx_bubbles.xml"}) {
            Framework::Visual::FlashXmlImporter::ForgetForTesting(
                GameMain::MawbitSkinRegistry::AnimationFilePath(file));
        }
    }

    // A skin of the given animation under a file name no other skin of the process uses.
    GameMain::MawbitSkinDefinition Skin(std::string_view xml, std::string id = "MAWBIT_TEST") const {
        static int files = 0;
        const std::string file = "skin_" + std::to_string(++files) + ".xml";
        content.Write("images/animations/" + file, xml);
        GameMain::MawbitSkinDefinition skin;
        skin.Id = std::move(id);
        skin.AnimationPath = GameMain::MawbitSkinRegistry::AnimationFilePath(file);
        using State = GameMain::TargetAnimationState;
        const std::pair<State, int> mapped[] = {{State::IdleLoop, 0},     {State::Excited, 4},
                                                {State::MouthOpening, 5}, {State::IdleToSleep, 9},
                                                {State::Sleeping, 10},    {State::Greeting, 11}};
        for (const auto& [state, timeline] : mapped) {
            skin.Timelines[static_cast<std::size_t>(state)] = timeline;
        }
        skin.Followups = {{9, 10}, {11, 0}};
        skin.IdleVariants = {1, 2};
        return skin;
    }

    TemporaryContentFolder content;
    GameTextures textures;
};

} // namespace Vinesnap::Testing
