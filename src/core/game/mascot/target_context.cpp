/*
 * Defines the special members where Image is a complete type, as the unique_ptr in SupportImage
 * needs for deletion; the header only forward-declares it.
 */
#include "core/game/mascot/target_context.hpp"

#include "core/framework/visual/image.hpp"

namespace Vinesnap::GameMain {

TargetContext::TargetContext(int blinkTicks, int idleTicks) : Idle(blinkTicks, idleTicks) {}

TargetContext::~TargetContext() = default;
TargetContext::TargetContext(TargetContext&&) noexcept = default;
TargetContext& TargetContext::operator=(TargetContext&&) noexcept = default;

} // namespace Vinesnap::GameMain
