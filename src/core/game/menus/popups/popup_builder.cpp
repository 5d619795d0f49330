/*
 * Turns a template into an open popup on the host's active view. Show first assigns the size
 * factor to either the content or the background, then builds a layout from the background's size
 * and uses it to place texts, elements and buttons at quads of the popup atlas. All these parts
 * become children of the popup's content. The view finally takes ownership of the popup, so the
 * plain pointer returned is valid only as long as the popup stays in the tree.
 */
#include "core/game/menus/popups/popup_builder.hpp"

#include "core/framework/core/view.hpp"
#include "core/framework/core/view_controller.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/scrollable_container.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/popups/popup.hpp"

namespace Vinesnap::Commons {

using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::ScrollableContainer;
using Framework::Visual::Text;

namespace {

constexpr std::string_view PopupAtlas = "menu_popup";
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

std::unique_ptr<Text> MakeText(const PopupBuilder::PopupTextBlock& block) {
    std::unique_ptr<Text> text = Text::CreateWithFontandString(block.Font, "");
    text->alignment = block.Alignment;
    // A block without a positive width passes -1 here, whereas a scrolling block falls back to a
    // real width of 700.
    text->SetStringandWidth(block.Text, block.Width > 0 ? block.Width : -1);
    return text;
}

// A window of the block's width over the text, as tall as the text up to the block's height.
std::unique_ptr<ScrollableContainer> MakeScrollBox(const PopupBuilder::PopupTextBlock& block) {
    const float width = block.Width > 0 ? block.Width : 700;
    const float maxHeight = block.MaxHeight > 0 ? block.MaxHeight : 300;
    std::unique_ptr<Text> text = Text::CreateWithFontandString(block.Font, "");
    text->alignment = block.Alignment;
    text->SetStringandWidth(block.Text, width);
    text->anchor = TopLeft;
    text->parentAnchor = TopLeft;
    text->x = 0;
    text->y = 0;
    auto holder = std::make_unique<BaseElement>();
    holder->width = static_cast<int>(width);
    // The holder keeps the full height of the text, so the part beyond the window can be scrolled
    // to.
    holder->height = text->height;
    // With a limit of 400, a text 250 high gets a window of 250 and one 900 high gets 400. The
    // height has to be read before the text is moved into the holder, which leaves this pointer
    // null.
    const float height = static_cast<float>(text->height) < maxHeight ? static_cast<float>(text->height) : maxHeight;
    holder->AddChild(std::move(text));
    auto box = std::make_unique<ScrollableContainer>();
    box->InitWithWidthHeightContainer(width, height, std::move(holder));
    box->bounceY = true;
    box->bounceX = false;
    box->minFlickSpeed = 5;
    return box;
}

} // namespace

// Class 0 and any value not listed give 1.0, the unscaled size.
float PopupBuilder::SizeFactor(int sizeClass) {
    switch (sizeClass) {
    case 1:
        return 1.2f;
    case 2:
        return 1.5f;
    default:
        return 1.0f;
    }
}

// Moves a quad position outwards with the enlarged background, keeping the background's middle
// fixed. With a width of 1000 and a scale of 1.2, a quad at x 100 lands at (100 - 500) * 1.2 + 500
// = 20. The offset is added afterwards and is not scaled, so it means the same distance in each
// size class. Without a loaded atlas the quad counts as (0, 0).
Vector PopupBuilder::PopupLayout::GetScaledPosition(int quadIndex, float offsetX, float offsetY) const {
    Vector quad(0, 0);
    if (const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(PopupAtlas);
        atlas != nullptr && atlas->quadsCount > 0) {
        quad = Image::GetQuadOffset(*atlas, quadIndex);
    }
    if (ScaleX == 1 && ScaleY == 1) {
        return Vector(quad.x + offsetX, quad.y + offsetY);
    }
    return Vector((quad.x - Width / 2) * ScaleX + Width / 2 + offsetX,
                  (quad.y - Height / 2) * ScaleY + Height / 2 + offsetY);
}

// The block joins the same list as the fixed texts, so it keeps its place in their order; the
// Scrollable flag is what makes Show build a scroll box for it. The width and height limit apply
// to the window, and the centre anchor puts the window's middle on the quad position.
PopupBuilder::PopupTemplate& PopupBuilder::PopupTemplate::AddScrollableText(std::string text, std::string font,
                                                                            int quadIndex, float width, float maxHeight,
                                                                            float offsetX, float offsetY) {
    PopupTextBlock block;
    block.Text = std::move(text);
    block.Font = std::move(font);
    block.Width = width;
    block.QuadIndex = quadIndex;
    block.OffsetX = offsetX;
    block.OffsetY = offsetY;
    block.Alignment = 2;
    block.MaxHeight = maxHeight;
    block.Anchor = Centre;
    block.Scrollable = true;
    Texts.push_back(std::move(block));
    return *this;
}

// The order of the calls is the order of the buttons: left to right in layout 1, top to bottom
// otherwise.
PopupBuilder::PopupTemplate& PopupBuilder::PopupTemplate::AddButton(std::string text, int id, bool isShort) {
    Buttons.push_back(PopupButtonSpec{std::move(text), isShort, id});
    return *this;
}

// Gives the factor to one side only, so it is never applied twice. For size class 1, mode 1 leaves
// the content at 1.0 and returns 1.2 for the background; other modes scale the content, with all
// its children, by 1.2 and return 1.0.
float PopupBuilder::ApplyTemplateScale(Popup& popup, const PopupTemplate& popupTemplate) {
    const float factor = SizeFactor(popupTemplate.SizeClass);
    popup.Content->scaleX = popup.Content->scaleY = popupTemplate.ScaleMode == 1 ? 1.0f : factor;
    return popupTemplate.ScaleMode == 1 ? factor : 1.0f;
}

void PopupBuilder::AddButtons(Popup& popup, const PopupTemplate& popupTemplate, const PopupLayout& layout) const {
    Framework::Visual::IButtonDelegation* delegate = ButtonDelegate;
    std::vector<std::unique_ptr<BaseElement>> buttons;
    for (const PopupButtonSpec& spec : popupTemplate.Buttons) {
        std::unique_ptr<BaseElement> button =
            spec.Short
                ? GameMain::MenuController::CreateShortButtonWithTextIDDelegate(spec.Text, spec.Id, delegate, false)
                : GameMain::MenuController::CreateButtonWithTextIDDelegate(spec.Text, spec.Id, delegate);
        // Both layouts below compute the middle of each button, which holds only with this anchor.
        button->anchor = Centre;
        buttons.push_back(std::move(button));
    }
    const Vector anchor = layout.GetScaledPosition(popupTemplate.ButtonQuad, 0, 0);
    if (popupTemplate.ButtonLayout == 1) {
        // The empty case is caught because size() - 1 is unsigned and would wrap to a huge number.
        float total = popupTemplate.ButtonSpacing * static_cast<float>(buttons.empty() ? 0 : buttons.size() - 1);
        for (const auto& button : buttons) {
            total += static_cast<float>(button->width);
        }
        // Centres the whole row on the anchor. Two buttons 400 wide with a spacing of 20 make 820;
        // around x 1280 the row starts at 870 and the middles fall on 1070 and 1490.
        float x = anchor.x - total / 2;
        for (const auto& button : buttons) {
            button->x = x + static_cast<float>(button->width) / 2;
            button->y = anchor.y;
            x += static_cast<float>(button->width) + popupTemplate.ButtonSpacing;
        }
    } else {
        float y = anchor.y;
        // Runs backwards so that the last button stays on the anchor and further ones grow
        // upwards. With heights of 150, no spacing and an anchor at y 900, the second of two
        // buttons gets 900 and the first 750.
        for (auto button = buttons.rbegin(); button != buttons.rend(); ++button) {
            (*button)->x = anchor.x;
            (*button)->y = y;
            y -= static_cast<float>((*button)->height) + popupTemplate.ButtonSpacing;
        }
    }
    // The buttons are added in template order, even when they were placed from the last to the
    // first.
    for (auto& button : buttons) {
        popup.Content->AddChild(std::move(button));
    }
}

// Takes the template by reference because it moves the elements out. Showing the same template
// again would find them null and skip them, while its texts and buttons would still be there.
Popup* PopupBuilder::Show(PopupTemplate& popupTemplate) {
    auto popup = std::make_unique<Popup>();
    const float backgroundScale = ApplyTemplateScale(*popup, popupTemplate);

    auto background = std::make_unique<Image>();
    Image::InitializeFromResource(background.get(), PopupAtlas, 0);
    background->DoRestoreCutTransparency();
    background->scaleX = background->scaleY = backgroundScale;
    // Uses the unscaled width and height, since GetScaledPosition applies the scale itself. In
    // modes other than 1 the scale here is 1 and the content's own scale enlarges the positions.
    const PopupLayout layout{static_cast<float>(background->width), static_cast<float>(background->height),
                             backgroundScale, backgroundScale};
    popup->Content->AddChild(std::move(background));

    for (const PopupTextBlock& block : popupTemplate.Texts) {
        const Vector at = layout.GetScaledPosition(block.QuadIndex, block.OffsetX, block.OffsetY);
        std::unique_ptr<BaseElement> placed;
        if (block.Scrollable) {
            std::unique_ptr<ScrollableContainer> box = MakeScrollBox(block);
            popup->Scroller = box.get(); // the last scrolling block takes the wheel
            placed = std::move(box);
        } else {
            placed = MakeText(block);
        }
        // Replaces the anchor of the text or scroll box as a whole; the text inside a scroll box
        // keeps its top-left anchor.
        placed->anchor = block.Anchor;
        placed->x = at.x;
        placed->y = at.y;
        popup->Content->AddChild(std::move(placed));
    }

    for (PopupElementBlock& block : popupTemplate.Elements) {
        if (!block.Element) {
            continue;
        }
        const Vector at = layout.GetScaledPosition(block.QuadIndex, block.OffsetX, block.OffsetY);
        block.Element->anchor = block.Anchor;
        block.Element->x = at.x;
        block.Element->y = at.y;
        popup->Content->AddChild(std::move(block.Element));
    }

    AddButtons(*popup, popupTemplate, layout);

    popup->ShowPopup();
    // Read before the move below, which empties the owning pointer. Without an active view that
    // pointer still owns the popup and destroys it on return, so the caller gets null.
    Popup* shown = popup.get();
    Framework::Core::View* view = Host != nullptr ? Host->ActiveView() : nullptr;
    if (view == nullptr) {
        return nullptr;
    }
    view->AddChildwithID(std::move(popup), -1);
    return shown;
}

} // namespace Vinesnap::Commons
