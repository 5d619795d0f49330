/*
 * Keeps each link registered in a doubly linked list whose head is the element's links_.
 * Constructors and assignments all go through Attach, which leaves the old element's list before
 * joining the new one; the destructor leaves through Detach.
 */
#include "core/framework/visual/element_link.hpp"

#include "core/framework/visual/base_element.hpp"

namespace Vinesnap::Framework::Visual {

ElementLink::ElementLink(BaseElement* element) {
    Attach(element);
}

ElementLink::ElementLink(const ElementLink& other) {
    Attach(other.element_);
}

ElementLink::ElementLink(ElementLink&& other) noexcept {
    Attach(other.element_);
    other.Detach();
}

ElementLink& ElementLink::operator=(const ElementLink& other) {
    if (this != &other) {
        Attach(other.element_);
    }
    return *this;
}

ElementLink& ElementLink::operator=(ElementLink&& other) noexcept {
    // Without this test a self-move would attach nothing new and then detach the link.
    if (this != &other) {
        Attach(other.element_);
        other.Detach();
    }
    return *this;
}

ElementLink& ElementLink::operator=(BaseElement* element) {
    Attach(element);
    return *this;
}

ElementLink::~ElementLink() {
    Detach();
}

void ElementLink::Attach(BaseElement* element) {
    if (element == element_) {
        return;
    }
    Detach();
    if (element == nullptr) {
        return;
    }
    element_ = element;
    // New links go in at the head, so no walk is needed.
    next_ = element->links_;
    if (next_ != nullptr) {
        next_->previous_ = this;
    }
    element->links_ = this;
}

void ElementLink::Detach() {
    if (element_ == nullptr) {
        return;
    }
    // A link without a predecessor is the head, so the element's own pointer has to move on.
    if (previous_ != nullptr) {
        previous_->next_ = next_;
    } else {
        element_->links_ = next_;
    }
    if (next_ != nullptr) {
        next_->previous_ = previous_;
    }
    element_ = nullptr;
    previous_ = nullptr;
    next_ = nullptr;
}

} // namespace Vinesnap::Framework::Visual
