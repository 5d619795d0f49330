/*
 * Checks the process-wide slots through which a host hands its services to the game, and the small
 * store of key presses waiting for an update. Optional slots hold null until the host fills them,
 * whereas the content store falls back to a default one on the content folder. The slots are
 * static and keep plain pointers, so the fixture resets them around each test.
 */
#include "core/framework/platform/platform_services.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/platform/cursor_service.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/host_app.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Platform;

namespace {

// Keeps the flag it is given, so a test can see that a call made through the slot reached this
// very object.
class FakeCursor final : public ICursorService {
public:
    bool get_CursorVisible() const override { return visible; }
    void set_CursorVisible(bool value) override { visible = value; }
    void ClearPendingPointerInput() override { ++clears; }
    bool visible = false;
    int clears = 0;
};

class PlatformServicesTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformServices::ResetForTesting(); }
    // Tests put addresses of local objects into the slots; the reset drops such a pointer before
    // the next test could use it.
    void TearDown() override { PlatformServices::ResetForTesting(); }
};

} // namespace

TEST_F(PlatformServicesTest, EveryOptionalSlotStartsEmpty) {
    EXPECT_EQ(PlatformServices::get_Presence(), nullptr);
    EXPECT_EQ(PlatformServices::get_UpdateService(), nullptr);
    EXPECT_EQ(PlatformServices::get_Cursor(), nullptr);
    EXPECT_EQ(PlatformServices::get_Host(), nullptr);
    EXPECT_EQ(PlatformServices::get_Window(), nullptr);
    EXPECT_EQ(PlatformServices::get_RenderBackend(), nullptr);
    EXPECT_EQ(PlatformServices::get_FileWatcherFactory(), nullptr);
    EXPECT_EQ(PlatformServices::get_PreferenceStore(), nullptr);
    EXPECT_FALSE(PlatformServices::get_VideoPlayerFactory());
}

TEST_F(PlatformServicesTest, DefaultContentStoreSitsOnTheContentFolderBesideTheExecutable) {
    const auto* store = dynamic_cast<const FileContentStore*>(&PlatformServices::get_ContentStore());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->get_Root(), Vinesnap::Helpers::ContentPaths::GetContentRootAbsolute());
    // A second call must return the same object, since callers may hold on to the reference.
    EXPECT_EQ(&PlatformServices::get_ContentStore(), store) << "made once and kept";
}

// The default store is set aside, not destroyed, while a host store is in place: after null is
// set, the getter returns the very object it returned at first.
TEST_F(PlatformServicesTest, HostStoreReplacesTheDefaultUntilCleared) {
    IContentStore& fallback = PlatformServices::get_ContentStore();
    FileContentStore hostStore("/srv/game/content");
    PlatformServices::set_ContentStore(&hostStore);
    EXPECT_EQ(&PlatformServices::get_ContentStore(), &hostStore);
    // Clearing the slot here also matters for lifetime, because hostStore is a local that ends
    // with this test.
    PlatformServices::set_ContentStore(nullptr);
    EXPECT_EQ(&PlatformServices::get_ContentStore(), &fallback);
}

TEST_F(PlatformServicesTest, ResetEmptiesTheSlotsTheHostFilled) {
    FakeCursor cursor;
    PlatformServices::set_Cursor(&cursor);
    ASSERT_EQ(PlatformServices::get_Cursor(), &cursor);
    PlatformServices::get_Cursor()->set_CursorVisible(true);
    EXPECT_TRUE(cursor.visible);

    PlatformServices::ResetForTesting();
    EXPECT_EQ(PlatformServices::get_Cursor(), nullptr);
}

// Presses behave as a set of keys: adding F5 twice leaves one entry, so the first Consume takes it
// and the second finds nothing. Contains only looks, which is why Left is still there for Clear to
// drop.
TEST(PendingKeyPressesTest, EachPressIsTakenOnceAndClearingDropsTheRest) {
    PendingKeyPresses keys;
    keys.Add(KeyCode::F5);
    keys.Add(KeyCode::F5); // a second key-down before the update is still one press
    keys.Add(KeyCode::Left);
    EXPECT_TRUE(keys.Consume(KeyCode::F5));
    EXPECT_FALSE(keys.Consume(KeyCode::F5));
    EXPECT_FALSE(keys.Consume(KeyCode::Enter));
    EXPECT_TRUE(keys.Contains(KeyCode::Left));
    keys.Clear();
    EXPECT_TRUE(keys.Empty());
    EXPECT_FALSE(keys.Consume(KeyCode::Left));
}
