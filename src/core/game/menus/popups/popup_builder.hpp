#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::Framework::Core {
class ViewController;
}
namespace Vinesnap::Framework::Visual {
class IButtonDelegation;
}

namespace Vinesnap::Commons {

class Popup;

// Builds a popup from a template of texts, scrolling texts, ready-made elements and buttons, each
// placed relative to a quad of the "menu_popup" atlas, and shows it in the host's active view. The
// host is the delegate of the popup's buttons.
class PopupBuilder {
public:
    struct PopupTextBlock {
        std::string Text; // already localized
        std::string Font;
        float Width = 0; // 0 or less: no wrapping
        int QuadIndex = 0;
        float OffsetX = 0;
        float OffsetY = 0;
        int Alignment = 2; // centred
        float MaxHeight = 0;
        std::int8_t Anchor = 18; // centre
        bool Scrollable = false;
    };

    struct PopupElementBlock {
        std::unique_ptr<Framework::Visual::BaseElement> Element;
        int QuadIndex = 0;
        float OffsetX = 0;
        float OffsetY = 0;
        std::int8_t Anchor = 18;
    };

    struct PopupButtonSpec {
        std::string Text;
        bool Short = false;
        int Id = 0;
    };

    // The background's size and scale, against which the blocks are placed.
    struct PopupLayout {
        float Width = 0;
        float Height = 0;
        float ScaleX = 1;
        float ScaleY = 1;

        // The atlas offset of the quad (0, 0 when the atlas has none) plus the offsets; with a
        // scaled background the quad's offset is scaled about the background's centre.
        Framework::Core::Vector GetScaledPosition(int quadIndex, float offsetX, float offsetY) const;
    };

    struct PopupTemplate {
        // 0 size factor 1.0, 1 factor 1.2, 2 factor 1.5, any other 1.0.
        explicit PopupTemplate(int sizeClass) : SizeClass(sizeClass) {}

        // A centred scrolling text block; returns the template.
        PopupTemplate& AddScrollableText(std::string text, std::string font, int quadIndex, float width,
                                         float maxHeight, float offsetX, float offsetY);
        PopupTemplate& AddButton(std::string text, int id, bool isShort);

        std::vector<PopupTextBlock> Texts;
        std::vector<PopupElementBlock> Elements;
        std::vector<PopupButtonSpec> Buttons;
        int SizeClass = 0;
        // 1: only the background takes the size factor; otherwise the whole content does.
        int ScaleMode = 0;
        // 1: one centred row; otherwise a column growing upward from the anchor.
        int ButtonLayout = 0;
        float ButtonSpacing = 0;
        int ButtonQuad = 4;
    };

    // The host is both the controller that shows the popup and the delegate of its buttons.
    template <class HostController> explicit PopupBuilder(HostController* host) : Host(host), ButtonDelegate(host) {}

    // The popup, shown and added to the host's active view (kept by none when the host shows no
    // view, so the caller owns nothing either way).
    Popup* Show(PopupTemplate& popupTemplate);

    // The size factor of a size class.
    static float SizeFactor(int sizeClass);

    Framework::Core::ViewController* Host;
    Framework::Visual::IButtonDelegation* ButtonDelegate;

private:
    // Scales the popup's content by the template's size factor, or with `ScaleMode` 1 leaves it
    // unscaled; answers the background's scale (the factor with `ScaleMode` 1, else 1).
    static float ApplyTemplateScale(Popup& popup, const PopupTemplate& popupTemplate);
    // The template's buttons, in a centred row or in a column standing on the button quad.
    void AddButtons(Popup& popup, const PopupTemplate& popupTemplate, const PopupLayout& layout) const;
};

} // namespace Vinesnap::Commons
