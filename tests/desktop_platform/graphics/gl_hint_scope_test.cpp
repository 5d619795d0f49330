/*
 * Tests the set-up pieces around an OpenGL context: temporary SDL hints, the profile with its
 * fallback, and the search for the two ANGLE libraries. The hint tests run once against SDL itself
 * and once against fake functions, which can refuse a hint and record resets. The library search
 * runs on a temporary folder that is filled one file at a time.
 */
#include "desktop_platform/graphics/gl_hint_scope.hpp"

#include "canvas/canvas_errors.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/graphics/gl_context_profile.hpp"
#include "support/temporary_folder.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace Vinesnap::Desktop::Platform {
namespace {

TEST(GlHintScopeTest, PutsHintsBackAndResetsThoseThatWereUnset) {
    // Fixes both starting states, one hint with a value and one without, whatever the environment
    // holds.
    SDL_SetHint("VINESNAP_TEST_SET", "before");
    SDL_ResetHint("VINESNAP_TEST_UNSET");
    {
        GlHintScope hints;
        hints.Set("VINESNAP_TEST_SET", "during");
        hints.Set("VINESNAP_TEST_UNSET", "during");
        // Setting the same name twice makes the order of restoring matter: undoing last-first goes
        // from again to during to before, while first-to-last would end on during.
        hints.Set("VINESNAP_TEST_SET", "again");
        EXPECT_STREQ(SDL_GetHint("VINESNAP_TEST_SET"), "again");
        hints.Dispose();
        EXPECT_STREQ(SDL_GetHint("VINESNAP_TEST_SET"), "before") << "walked back last-first";
        EXPECT_EQ(SDL_GetHint("VINESNAP_TEST_UNSET"), nullptr) << "reset, not set to an empty text";
        EXPECT_THROW(hints.Set("VINESNAP_TEST_SET", "late"), Rendering::Canvas::ObjectDisposedError);
    }
    // The scope has also been destroyed by now, after its explicit Dispose, and must not have
    // touched the hint again.
    EXPECT_STREQ(SDL_GetHint("VINESNAP_TEST_SET"), "before") << "a second dispose does nothing";
}

TEST(GlHintScopeTest, RefusedOrNamelessHintIsAnErrorAndNotRecorded) {
    ASSERT_EQ(SDL_Init(0), 0); // SDL keeps its error text per thread until it quits
    std::vector<std::string> resets;
    GlHintScope::Functions fake;
    // Reports each hint as unset beforehand, so undoing one has to go through Reset.
    fake.Get = [](const std::string&) { return std::optional<std::string>(); };
    fake.Set = [](const std::string& name, const std::string&) { return name != "LOCKED"; };
    fake.Reset = [&resets](const std::string& name) { resets.push_back(name); };
    GlHintScope hints(fake);
    EXPECT_THROW(hints.Set("", "1"), Framework::Core::ArgumentError);
    try {
        hints.Set("LOCKED", "1");
        FAIL();
    } catch (const Framework::Core::InvalidOperationError& error) {
        // Finding the text at position 0 tests only the beginning of the message; SDL's own error
        // text follows it and is not fixed here.
        EXPECT_EQ(std::string(error.what()).rfind("SDL would not set the hint 'LOCKED': ", 0), 0u) << error.what();
    }
    hints.Set("OPEN", "1");
    hints.Dispose();
    // Neither the nameless nor the refused hint may be undone, since neither was ever changed.
    EXPECT_EQ(resets, std::vector<std::string>{"OPEN"});
    SDL_Quit();
}

TEST(GlContextProfileTest, OnlyAnEsThreeProfileOfEglHasARetry) {
    EXPECT_FALSE(GlContextProfile::Desktop().Retry());
    const GlContextProfile angle = GlContextProfile::Angle("egl", "gles");
    EXPECT_EQ(angle.ProfileMask, GlContextProfile::EsMask);
    EXPECT_EQ(angle.Major, 3);
    // The retry lowers the version from 3 to 2.0 and keeps both library paths; it offers no
    // further retry, so a caller that loops over retries comes to an end.
    const std::optional<GlContextProfile> retry = angle.Retry();
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->Major, 2);
    EXPECT_EQ(retry->Minor, 0);
    EXPECT_EQ(retry->EglLibrary, "egl");
    EXPECT_EQ(retry->GlesLibrary, "gles");
    EXPECT_FALSE(retry->Retry()) << "no retry of the retry";
}

TEST(AngleRuntimeTest, FindsBothLibrariesOrNothing) {
    Testing::TemporaryFolder folder;
    EXPECT_FALSE(AngleRuntime::TryLocate(""));
    EXPECT_FALSE(AngleRuntime::TryLocate(folder.Path().string()));
    folder.Write("angle/libEGL.so", "x");
    // With only libEGL.so present the result is still empty, so a caller never gets half a pair.
    EXPECT_FALSE(AngleRuntime::TryLocate(folder.Path().string())) << "one of the two";
    folder.Write("angle/libGLESv2.so", "x");
    const auto found = AngleRuntime::TryLocate(folder.Path().string());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Egl, (folder.Path() / "angle" / "libEGL.so").string());
    EXPECT_EQ(found->Gles, (folder.Path() / "angle" / "libGLESv2.so").string());
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
