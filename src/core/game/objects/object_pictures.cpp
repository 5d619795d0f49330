/*
 * Writes the one shared warning for a picture that MakeObjectPicture could not build; the caller
 * supplies the log category, so the warning is filed under the object that lost the picture.
 */
#include "core/game/objects/object_pictures.hpp"

#include "core/framework/diagnostics/log.hpp"

namespace Vinesnap::GameMain {

namespace {

struct ObjectPicturesLog {
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, int> PictureMissing{
        "PictureMissing", 1, Framework::Diagnostics::LogLevel::Warning,
        "Picture '{Resource}' quad {Quad} could not be made; the object goes without it"};
};

} // namespace

void LogMissingObjectPicture(std::string_view category, std::string_view resource, int quad) {
    Framework::Diagnostics::Log::For(category).Write(ObjectPicturesLog::PictureMissing, resource, quad);
}

} // namespace Vinesnap::GameMain
