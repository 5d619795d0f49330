#pragma once

namespace Vinesnap::Framework::Visual {

class BaseElement;

// A non-owning link to an element that the element itself clears when it is destroyed. It is for
// holders that may outlive what they point at: the target of a timeline action (often a sibling
// or a child that can be removed while the timeline lives on), a pool's queue of children to
// remove. It reads like a plain pointer and reads none once the element is gone.
//
// The element keeps its links in an intrusive list, so making, copying and dropping a link
// allocates nothing. Game thread only.
class ElementLink {
public:
    ElementLink() = default;
    // Implicit on purpose: a link stands wherever a plain element pointer was written.
    ElementLink(BaseElement* element);
    ElementLink(const ElementLink& other);
    ElementLink(ElementLink&& other) noexcept;
    ElementLink& operator=(const ElementLink& other);
    ElementLink& operator=(ElementLink&& other) noexcept;
    ElementLink& operator=(BaseElement* element);
    ~ElementLink();

    BaseElement* get() const { return element_; }
    operator BaseElement*() const { return element_; }
    BaseElement* operator->() const { return element_; }

private:
    friend class BaseElement;

    void Attach(BaseElement* element);
    void Detach();

    BaseElement* element_ = nullptr;
    ElementLink* previous_ = nullptr;
    ElementLink* next_ = nullptr;
};

} // namespace Vinesnap::Framework::Visual
