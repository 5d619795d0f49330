/*
 * Checks the results panel after a win, the box animation around a level, the effects that follow
 * the box closing, and the order in which the game view paints its layers. Most tests boot to the
 * menu, start the first level and then drive the BoxOpenClose object directly with 16 ms updates
 * instead of playing. Counting is a chain of numbered phases that LevelWon starts and Update
 * advances until phase 8. The drawing test reads a recording backend, where a draw's index is its
 * place in the paint order.
 */
#include "core/framework/helpers/utf8_text.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/flow/game_view.hpp"
#include "core/game/flow/results_overlay.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/seasonal/halloween_bat_swarm.hpp"
#include "core/game/seasonal/halloween_sticker.hpp"
#include "support/recording_render_backend.hpp"

#include <cmath>
#include <limits>

namespace Vinesnap::GameMain {
namespace {

using Framework::Visual::BaseElement;
using Framework::Visual::Text;
using Testing::FlowTest;

// Halves go to the even neighbour, so 29.5 and 30.5 both become 30. Rounding comes before the
// split into minutes: 59.6 becomes 60 and shows as 1:00, not as 0:60.
TEST(BoxOpenCloseTimeTextTest, TimeIsWholeSecondsRoundedHalfToEvenAsMinutesAndTwoDigits) {
    for (const auto& [seconds, text] :
         {std::pair{29.5f, "0:30"}, std::pair{30.5f, "0:30"}, std::pair{65.0f, "1:05"}, std::pair{0.0f, "0:00"},
          std::pair{59.6f, "1:00"}, std::pair{125.4f, "2:05"}, std::pair{0.49f, "0:00"}}) {
        EXPECT_EQ(BoxOpenClose::TimeText(seconds), text) << seconds;
    }
}

class ResultsOverlayTest : public FlowTest {
protected:
    void StartLevel() {
        BootToMenu();
        PlayLevel(0, 0);
    }
    static BoxOpenClose& Results() { return *Game()->Results(); }
    static std::string PanelText(const char* name) {
        const auto* text = static_cast<const Text*>(Results().ResultsPanel->GetChildWithName(name));
        // A missing child gives a text of its own, so the comparison fails with a readable message
        // instead of a null access. The cast above is unchecked: the name has to belong to a Text.
        return text != nullptr ? Framework::Helpers::EncodeUtf8(text->text) : "<none>";
    }
    // Updates of 16 ms until the counting reaches its last phase; answers the seconds.
    static float CountToTheEnd(BoxOpenClose& results) {
        int updates = 0;
        // The cap of 1000 updates, 16 s of counting, ends the loop if the last phase is not
        // reached; the time bounds or score checks of the callers then fail.
        while (results.CountPhase != 8 && updates < 1000) {
            results.Update(0.016f);
            ++updates;
        }
        return static_cast<float>(updates) * 0.016f;
    }
};

TEST_F(ResultsOverlayTest, WinCountsStarBonusTimeAndFinalScoreInThreePointEightSecondsThenStamps) {
    StartLevel();
    BoxOpenClose& results = Results();
    // The record flag is set before the win is reported, and the stamp must still wait for the
    // final score.
    results.NewRecord = true;
    results.LevelWon(LevelResult{29.5f, 2, 2000, 50, 2050});
    EXPECT_TRUE(results.ResultsPanel->IsEnabled());
    EXPECT_FALSE(results.RecordStamp->visible);
    results.Update(0.016f);
    EXPECT_EQ(results.CountPhase, 1);
    // The timer runs down from 1 s. After this update it is near 0.98, and 1 - 0.98 / 0.2 is about
    // -3.9, which has to end up as an opacity of 0.
    results.Update(0.016f);
    EXPECT_FLOAT_EQ(results.ResultsPanel->GetChildWithName("dataTitle")->color.a, 0.0f)
        << "1 - timer / 0.2 is below 0 for the first 0.8 s: kept at 0";
    EXPECT_EQ(PanelText("scoreValue"), "0");
    EXPECT_EQ(PanelText("dataTitle"), Framework::Core::Application::GetString("STAR_BONUS", false));
    EXPECT_EQ(PanelText("dataValue"), "2000");

    float seconds = 0;
    // Phase 4 is where the time has replaced the star bonus in the data line, while the score
    // still holds the 2000 of the star bonus alone. The 50 for time are added in the next phase.
    while (results.CountPhase < 4 && seconds < 10) {
        results.Update(0.016f);
        seconds += 0.016f;
    }
    EXPECT_EQ(PanelText("dataTitle"), Framework::Core::Application::GetString("TIME", false));
    EXPECT_EQ(PanelText("dataValue"), "0:30") << "29.5 s rounds to the even neighbour";
    EXPECT_EQ(PanelText("scoreValue"), "2000");
    EXPECT_FALSE(results.RecordStamp->visible);

    seconds += CountToTheEnd(results);
    // 1.0 + 1.0 + 0.2 + 0.2 + 1.0 + 0.2 + 0.2 s, each phase rounded up to whole 16 ms frames.
    EXPECT_GE(seconds, 3.8f) << "from the win to the final score";
    // At 16 ms a phase of 1.0 s takes 63 frames and one of 0.2 s takes 13, so the seven phases
    // need about 241 frames or 3.86 s. The bound allows one extra frame per phase.
    EXPECT_LE(seconds, 3.8f + 7 * 0.016f);
    EXPECT_EQ(results.DisplayedScore, 2050);
    EXPECT_EQ(PanelText("scoreValue"), "2050");
    EXPECT_EQ(PanelText("dataTitle"), Framework::Core::Application::GetString("FINAL_SCORE", false));
    EXPECT_EQ(PanelText("dataValue"), "");
    EXPECT_TRUE(results.RecordStamp->IsEnabled()) << "the stamp after the final score";
}

TEST_F(ResultsOverlayTest, CountingWithoutARecordShowsNoStampAndOddNumbersCountSafely) {
    StartLevel();
    BoxOpenClose& results = Results();
    for (const auto& [timeBonus, score] :
         {std::pair{std::numeric_limits<float>::quiet_NaN(), 0}, std::pair{1e10f, 2147483647}}) {
        results.NewRecord = false;
        // The final score passed here is 0, so the expected values can come from the counting
        // alone. The second round also relies on LevelWon starting the count afresh, since the
        // first one left it at phase 8.
        results.LevelWon(LevelResult{10, 0, 0, timeBonus, 0});
        while (results.CountPhase != 5) {
            results.Update(0.016f);
        }
        // Phase 5 lasts 1 s and adds the time bonus, so this is its middle. Half of 1e10 is 5e9,
        // beyond the int range, and has to stop at 2147483647; a NaN bonus has to count as 0.
        results.Update(0.5f);
        EXPECT_EQ(results.DisplayedScore, score) << "the counted score saturates";
        CountToTheEnd(results);
        EXPECT_FALSE(results.RecordStamp->visible);
    }
}

TEST_F(ResultsOverlayTest, PlaytestPanelHasOnlyReplayWhereMenuStandsOtherwise) {
    // The custom level is activated before the boot, which then leads to the game screen without a
    // menu or a chosen level.
    CustomLevelSession::Activate(overlay.Write("mine.xml", Testing::SmallLevel()).string());
    Boot();
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 200);
    std::vector<Framework::Visual::Button*> buttons;
    Results().ResultsPanel->ForEachChildByAscendingId([&buttons](BaseElement& child) {
        if (auto* button = dynamic_cast<Framework::Visual::Button*>(&child)) {
            buttons.push_back(button);
        }
    });
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->buttonId, GameController::ButtonReplay);
    // Quad 9 of the results atlas marks the place of the menu button, which replay takes over when
    // it is the sole button.
    const Framework::Core::Vector menuPlace = Framework::Visual::Image::GetQuadOffset("menu_results", 9);
    EXPECT_FLOAT_EQ(buttons[0]->x, menuPlace.x);
    EXPECT_FLOAT_EQ(buttons[0]->y, menuPlace.y);
}

TEST_F(ResultsOverlayTest, AfterTheBoxClosesOctoberBringsStickerAndBatsAndAPerfectLevelElseConfetti) {
    struct Case {
        int month;
        MenuStyle style;
        int stars;
        int screenWidth; // the panel fills a 4:3 screen; a 21:9 one leaves room at its sides
        int stickers, swarms, confetti;
    };
    // Bats and confetti both need a perfect level, and October in the classic look swaps one for
    // the other. The sticker does not depend on the stars but on free space: 3360 x 1440 is 21:9
    // and leaves some, 1920 x 1440 is 4:3 and leaves none. Fizzwork has no Halloween, so its
    // October row equals the perfect one of May.
    for (const Case& c : {
             Case{10, MenuStyle::Classic, 3, 3360, 1, 1, 0},
             Case{10, MenuStyle::Classic, 1, 3360, 1, 0, 0},
             Case{10, MenuStyle::Classic, 3, 1920, 0, 1, 0},
             Case{5, MenuStyle::Classic, 3, 3360, 0, 0, 70},
             Case{5, MenuStyle::Classic, 2, 3360, 0, 0, 0},
             Case{10, MenuStyle::Fizzwork, 3, 3360, 0, 0, 70},
         }) {
        SCOPED_TRACE("month " + std::to_string(c.month) + ", stars " + std::to_string(c.stars) + ", width " +
                     std::to_string(c.screenWidth) + (c.style == MenuStyle::Fizzwork ? ", fizzwork" : ""));
        Month(c.month);
        MenuTheme::set_Active(c.style);
        // The last costume outlives a shutdown, so it is forgotten before each case; otherwise the
        // check at the end of the loop could see the costume of an earlier row.
        HalloweenSticker::ResetForTesting();
        StartLevel();
        Framework::Core::GameLifecycle::OnSurfaceChanged(c.screenWidth, 1440, 1.0f);
        BoxOpenClose& results = Results();
        int closed = 0;
        results.BoxClosedCallback = [&closed] { ++closed; };
        results.Perfect = c.stars == 3;
        // As after a win: the panel shows, laid out for the screen.
        Framework::Visual::SetShown(results.ResultsPanel, true);
        // One frame runs between showing the panel and closing the box, so that the panel has its
        // place on the new surface when the room for a sticker is measured.
        Tick();
        results.PostBoxClosed();
        EXPECT_EQ(closed, 1);
        const Framework::Visual::Texture2D* stickerArt =
            Framework::Visual::Image::FindTextureForResource(HalloweenSticker::Atlas);
        ASSERT_NE(stickerArt, nullptr);
        int stickers = 0, swarms = 0, confetti = 0;
        results.ConfettiLayer->ForEachChildByAscendingId([&](BaseElement& child) {
            const auto* image = dynamic_cast<const Framework::Visual::Image*>(&child);
            // A sticker is a plain Image, told apart by its texture, while bats and confetti have
            // types of their own.
            stickers += image != nullptr && stickerArt != nullptr && image->texture == stickerArt;
            swarms += dynamic_cast<HalloweenBatSwarm*>(&child) != nullptr;
            confetti += dynamic_cast<BoxOpenClose::Confetti*>(&child) != nullptr;
        });
        EXPECT_EQ(stickers, c.stickers);
        EXPECT_EQ(swarms, c.swarms);
        EXPECT_EQ(confetti, c.confetti);
        EXPECT_EQ(HalloweenSticker::LastCostume().has_value(), c.month == 10 && c.style == MenuStyle::Classic)
            << "a costume is chosen, and counts as shown, whenever the panel gets one, room or not";
        Shutdown();
    }
    HalloweenSticker::ResetForTesting();
}

TEST_F(ResultsOverlayTest, ConfettiFallsAndFadesOverTwoToFiveSecondsCyclingItsNineFrames) {
    StartLevel();
    // A fixed seed makes the random start, length and colour the same in each run.
    Framework::Core::MathHelper::SeedSharedRandom(7);
    std::unique_ptr<BoxOpenClose::Confetti> piece = Results().CreateConfettiParticleNear();
    ASSERT_NE(piece, nullptr);
    const Framework::Visual::Timeline* movement = piece->GetTimeline(0);
    ASSERT_NE(movement, nullptr);
    EXPECT_GE(movement->length, 2.0f);
    EXPECT_LE(movement->length, 5.0f);
    ASSERT_NE(piece->FrameTimeline, nullptr);
    const int first = piece->drawQuad;
    EXPECT_TRUE(first <= 26 && first >= 0);
    // Quads 0 to 26 form three ranges of nine. A piece starting at quad 13 is in range 1 and has
    // to stay within 9 to 17.
    const int range = first / 9;
    // 40 updates are 0.64 s, well inside the shortest fall of 2 s, so the piece is still moving
    // when its position is checked.
    for (int i = 0; i < 40; ++i) {
        piece->Update(0.016f);
        EXPECT_EQ(piece->drawQuad / 9, range) << "frames stay in one colour's range";
    }
    EXPECT_GE(piece->x, -100);
    EXPECT_LE(piece->x, 2560);
}

TEST_F(ResultsOverlayTest, BoxTakesHalfASecondAndTheFizzworkSheetSixtyFiveHundredths) {
    StartLevel();
    Results().LevelStart();
    ASSERT_NE(Results().OpenCloseAnims, nullptr);
    // Timeline 0 of the first child carries the timing, and its delegate is how the results object
    // learns of its progress. Putting another piece first would break that link.
    const Framework::Visual::Timeline* driver = Results().OpenCloseAnims->GetChild(0)->GetTimeline(0);
    ASSERT_NE(driver, nullptr);
    EXPECT_FLOAT_EQ(driver->length, 0.5f);
    EXPECT_EQ(driver->delegate, &Results()) << "the first piece drives the timing";
    EXPECT_EQ(Results().OpenCloseAnims->ChildsCount(), 5) << "timing piece, two flaps and two cover halves";
    Shutdown();

    MenuTheme::set_Active(MenuStyle::Fizzwork);
    StartLevel();
    EXPECT_EQ(Results().State, BoxOpenClose::StateFirstStart);
    BaseElement* sheet = Results().OpenCloseAnims->GetChild(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FLOAT_EQ(sheet->GetTimeline(0)->length, 0.65f);
    EXPECT_EQ(sheet->ChildsCount(), 3) << "the first opening shows the candy machine";
    // The second start leaves out the candy machine, so the sheet drops from three children to
    // two. The child is looked up again because the earlier pointer may no longer be valid.
    Results().LevelStart();
    EXPECT_EQ(Results().OpenCloseAnims->GetChild(0)->ChildsCount(), 2);
    // The opening ends and its container goes shortly after.
    for (int i = 0; i < 50; ++i) {
        Tick();
    }
    EXPECT_EQ(Results().OpenCloseAnims, nullptr);
}

TEST_F(ResultsOverlayTest, StickerAreaIsTheScreenInThePanelsUnscaledFrameInsetBy48) {
    StartLevel();
    Framework::Visual::FittedGroup& panel = *Results().ResultsPanel;
    panel.scaleX = 2;
    panel.drawX = 0;
    panel.drawY = 0;
    // The screen is mapped back through the panel's scale around its centre at 1280, 720. With
    // scale 2 the left edge is -1280 / 2 + 1280 = 640, or 688 after the inset, and the width is
    // 1280 - 96 = 1184. Only scaleX is set, yet y and height follow it too.
    const Framework::Core::Rectangle area = Results().StickerArea();
    EXPECT_FLOAT_EQ(area.x, (0 - 1280) / 2.0f + 1280 + 48);
    EXPECT_FLOAT_EQ(area.y, (0 - 720) / 2.0f + 720 + 48);
    EXPECT_FLOAT_EQ(area.width, 2560 / 2.0f - 96);
    EXPECT_FLOAT_EQ(area.height, 1440 / 2.0f - 96);
    // 2560 / 100 is 25.6, less than the 96 taken off for the insets.
    panel.scaleX = 100;
    EXPECT_FLOAT_EQ(Results().StickerArea().width, 0) << "never negative";
}

class GameViewDrawTest : public FlowTest {};

TEST_F(GameViewDrawTest, VeilGoesUnderThePlateTheEasterEggOverTheHudAndTheRestartFadeOnTop) {
    Testing::RecordingRenderBackend backend;
    BootToMenu();
    PlayLevel(0, 0);
    Tick(40); // the box has opened
    GameView& view = *Game()->View();
    const Framework::Visual::Texture2D* hud = &Framework::Core::Application::GetTexture("hud_ui");
    // Answers the index of the last draw with this texture, or -1 if there is none.
    const auto lastDrawOf = [&backend](const Framework::Visual::Texture2D* texture) {
        int last = -1;
        for (std::size_t i = 0; i < backend.draws.size(); ++i) {
            if (backend.draws[i].texture == texture) {
                last = static_cast<int>(i);
            }
        }
        return last;
    };
    const std::uint32_t veil = Framework::Core::RGBAColor(0.1f, 0.1f, 0.1f, 0.5f).ToColor();
    // Looks at untextured draws and compares the first vertex alone, which is enough for a
    // rectangle of one colour. A result of -1 means that the colour was not drawn.
    const auto firstVertexColored = [&backend](std::uint32_t color) {
        for (std::size_t i = 0; i < backend.draws.size(); ++i) {
            if (backend.draws[i].texture == nullptr && !backend.draws[i].vertices.empty() &&
                backend.draws[i].vertices[0].color == color) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };

    // The easter egg lies over the HUD buttons.
    Game()->Scene()->EasterEgg->Trigger();
    Game()->Scene()->EasterEgg->Animation().Update(1.0f);
    // Records are cleared before each Draw, so that the indices compared below belong to a single
    // frame.
    backend.ClearRecords();
    view.Draw();
    int hudLast = lastDrawOf(hud);
    ASSERT_GE(hudLast, 0);
    bool eggAfterHud = false;
    for (std::size_t i = static_cast<std::size_t>(hudLast) + 1; i < backend.draws.size(); ++i) {
        // The easter egg is recognised as an untextured coloured list that comes after the last
        // HUD draw.
        eggAfterHud |= backend.draws[i].texture == nullptr && backend.draws[i].kind == Testing::DrawKind::ColoredList;
    }
    EXPECT_TRUE(eggAfterHud);
    // Stopped here so that its shapes do not mix with the untextured draws searched for next.
    Game()->Scene()->EasterEgg->Animation().Stop();

    // The veil is drawn just before the plate.
    Game()->OpenPauseMenu();
    backend.ClearRecords();
    view.Draw();
    const int veilAt = firstVertexColored(veil);
    ASSERT_GE(veilAt, 0);
    const int plateAt = lastDrawOf(Game()->PausePlate->texture);
    EXPECT_GT(plateAt, veilAt);
    Game()->EnterOverlayMode(GameController::OverlayPlay);
    backend.ClearRecords();
    view.Draw();
    EXPECT_EQ(firstVertexColored(veil), -1) << "no veil in play";

    // A restart fade covers everything.
    for (const auto& [phase, alpha] :
         {std::pair{LevelFlowState::DimmingOut, 0.5f}, std::pair{LevelFlowState::BrighteningIn, 0.2f / 0.3f}}) {
        Game()->Scene()->FlowState.RestartPhase = phase;
        // The timer holds the time gone in the phase. Brightening takes 0.3 s, so after 0.1 s an
        // opacity of 0.2 / 0.3 is left; 0.075 s is half of the 0.15 s of dimming.
        Game()->Scene()->FlowState.RestartTimer = phase == LevelFlowState::DimmingOut ? 0.075f : 0.1f;
        backend.ClearRecords();
        view.Draw();
        ASSERT_FALSE(backend.draws.empty());
        const Testing::RecordedDraw& fade = backend.LastDraw();
        EXPECT_EQ(fade.texture, nullptr);
        EXPECT_EQ(fade.vertices[0].color, Framework::Core::RGBAColor(1, 1, 1, alpha).ToColor()) << phase;
    }
    Game()->Scene()->FlowState.RestartPhase = LevelFlowState::NoRestart;
    Game()->Scene()->FlowState.RestartTimer = 0;
}

} // namespace
} // namespace Vinesnap::GameMain
